/*
 * Reports a top-level window's frame margins from its native window, or fixed 4/32/4/4 pixels
 * until a non-null frame is reported.
 */
#include "app/window_frame.h"

#include <QWidget>
#include <QWindow>

namespace qor {

QMargins WindowFrameMargins(const QWidget* window)
{
    if (const QWindow* handle = window->windowHandle()) {
        const QMargins margins = handle->frameMargins();
        if (!margins.isNull())
            return margins;
    }
    return QMargins(4, 32, 4, 4);
}

} // namespace qor
