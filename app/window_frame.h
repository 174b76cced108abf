#pragma once
// The frame the desktop draws around a top-level window.
#include <QMargins>

class QWidget;

namespace qor {

// The frame's margins as the window system reports them now, or, until the
// desktop has framed the window, the usual title bar and border of a
// decoration. QWidget::frameGeometry() may lag behind the window system for
// a while after the window is shown (it has been seen 1x1), so placing a
// window by it can leave the window past the screen's edge.
QMargins WindowFrameMargins(const QWidget* window);

} // namespace qor
