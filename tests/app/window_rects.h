#pragma once
// The rectangles of the window's named controls in window coordinates, as a
// fixture file of "name x y width height" lines. The recorded file keeps the
// window's look at its default size: a rebuilt window is compared against it.
#include <map>
#include <string>

#include <QFile>
#include <QRect>
#include <QString>
#include <QTextStream>
#include <QWidget>

namespace qor::testing {

using ControlRects = std::map<QString, QRect>;

// Every named, shown widget inside the window that lies at least partly in
// its client area; Qt's own inner widgets (named "qt_...") are left out.
inline ControlRects ShownControlRects(const QWidget& window, const QWidget& clientArea)
{
    const QRect client(clientArea.mapTo(&window, QPoint(0, 0)), clientArea.size());
    ControlRects rects;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        const QString name = widget->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || !widget->isVisible() || widget->isWindow())
            continue;
        const QRect rect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        if (rect.intersects(client))
            rects[name] = rect;
    }
    return rects;
}

inline bool WriteControlRects(const ControlRects& rects, const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    for (const auto& [name, rect] : rects)
        out << name << ' ' << rect.x() << ' ' << rect.y() << ' ' << rect.width() << ' ' << rect.height() << '\n';
    return out.status() == QTextStream::Ok;
}

inline ControlRects ReadControlRects(const QString& fileName)
{
    ControlRects rects;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rects;
    QTextStream in(&file);
    QString name;
    int x = 0, y = 0, width = 0, height = 0;
    while (!in.atEnd()) {
        in >> name >> x >> y >> width >> height;
        if (in.status() != QTextStream::Ok || name.isEmpty())
            break;
        rects[name] = QRect(x, y, width, height);
        in.skipWhiteSpace();
    }
    return rects;
}

} // namespace qor::testing
