/*
 * Draws the icon at 16, 32 and 48 pixels from one set of proportions and gathers the pixmaps in
 * one QIcon, which picks the nearest size.
 */
#include "app/app_icon.h"

#include <QPainter>
#include <QPixmap>

namespace qor {

QIcon AppIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        // A new pixmap's pixels are undefined, so clearing them keeps the rounded corners
        // see-through.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // An open book in navy with a teal bookmark.
        const qreal s = size;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 128));
        // Every coordinate scales with the size: at 16 pixels the cover runs from x 0.96 to 15.04.
        painter.drawRoundedRect(QRectF(s * 0.06, s * 0.16, s * 0.88, s * 0.70), s * 0.08, s * 0.08);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(s * 0.12, s * 0.22, s * 0.35, s * 0.58));
        painter.drawRect(QRectF(s * 0.53, s * 0.22, s * 0.35, s * 0.58));
        painter.setBrush(QColor(0, 128, 128));
        painter.drawRect(QRectF(s * 0.66, s * 0.10, s * 0.10, s * 0.40));
        // Painting must end before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace qor
