#include "editor/image_drop.h"

#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QUrl>

#include "story/sjis.h"

namespace qor {

std::string BareFileName(std::string_view sjisPath)
{
    std::size_t start = 0;
    for (std::size_t pos = 0; pos < sjisPath.size();) {
        const std::size_t len = SjisCharLength(sjisPath, pos);
        if (len == 1 && (sjisPath[pos] == '\\' || sjisPath[pos] == '/' || sjisPath[pos] == ':'))
            start = pos + 1;
        pos += len;
    }
    return std::string(sjisPath.substr(start));
}

bool IsImageName(std::string_view bareName)
{
    return SjisContains(bareName, ".jpg") || SjisContains(bareName, ".gif");
}

std::string ImageTag(std::string_view bareName)
{
    return "<IMG SRC=" + std::string(bareName) + " border=0>";
}

std::optional<QString> FirstDroppedFile(const QMimeData* mime)
{
    if (!mime || !mime->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = mime->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return std::nullopt;
    return urls.first().toLocalFile();
}

DropTarget DropTargetOf(const QWidget* widget)
{
    if (!widget)
        return {};
    const QString name = widget->objectName();
    if (qobject_cast<const QLineEdit*>(widget)) {
        static const QStringList linkBoxes{"Edit1", "Edit2", "Edit3", "Edit4", "Edit5"};
        const int slot = linkBoxes.indexOf(name);
        if (slot >= 0)
            return {DropTarget::LinkText, slot + 1};
        return {};
    }
    if ((qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget))
        && name == QLatin1String("Memo1"))
        return {DropTarget::Message, 0};
    return {};
}

QWidget* DropTargetWidgetAt(QWidget* window, const QPoint& pos)
{
    if (!window)
        return nullptr;
    for (QWidget* w = window->childAt(pos); w && w != window; w = w->parentWidget()) {
        if (DropTargetOf(w).kind != DropTarget::None)
            return w;
    }
    return nullptr;
}

} // namespace qor
