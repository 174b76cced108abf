/*
 * Helpers for image files dropped into the editor. They reduce a Shift_JIS path to its bare name,
 * decide whether a name is taken as an image, and build the tag or link text that goes into the
 * story. They also choose an unused name for a copy and find which registered control lies under a
 * drop point. DropTargets is a plain list of widget and target pairs, searched in order.
 */
#include "editor/image_drop.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QWidget>
#include <QUrl>

#include "encoding/sjis.h"
#include "story/image_files.h"
#include "story/story.h"

namespace qor {

std::string BareFileName(std::string_view sjisPath)
{
    std::size_t start = 0;
    // Steps by whole characters, so only a single-byte separator moves the start: "pics/door.jpg"
    // gives start 5 and returns "door.jpg"; a path ending in a separator gives an empty name.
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
    return IsImageLinkText(bareName);
}

bool IsDroppedImageName(std::string_view bareName)
{
    // Either test is enough, so a name with ".jpg" somewhere also passes without an image
    // extension.
    return IsImageName(bareName) || HasImageExtension(bareName);
}

std::string ImageTag(std::string_view bareName)
{
    return "<IMG SRC=" + std::string(bareName) + " border=0>";
}

std::string ImageLinkText(std::string_view bareName)
{
    // A name the game already shows as an image goes in as it is; any other name is wrapped in the
    // tag.
    return IsImageName(bareName) ? std::string(bareName) : ImageTag(bareName);
}

QString FreeImageName(const QString& folder, const QString& name)
{
    const QFileInfo info(name);
    const QString base = info.completeBaseName();
    // completeBaseName keeps all but the last suffix: "a.b.jpg" gives base "a.b" and suffix
    // ".jpg", while "door" has no suffix at all.
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QDir dir(folder);
    // Counts up from 2 with no limit: for "door.jpg" it tries "door-2.jpg", then "door-3.jpg", and
    // so on.
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1-%2%3").arg(base).arg(n).arg(suffix);
        // exists() follows links, so a dangling link would look free; the isSymLink test counts it
        // as taken too.
        if (!QFileInfo::exists(dir.filePath(candidate)) && !QFileInfo(dir.filePath(candidate)).isSymLink())
            return candidate;
    }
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

void DropTargets::add(const QWidget* widget, DropTarget target)
{
    targets_.emplace_back(widget, target);
}

DropTarget DropTargets::of(const QWidget* widget) const
{
    for (const auto& [registered, target] : targets_)
        if (widget && registered == widget)
            return target;
    return {};
}

QWidget* DropTargets::widgetAt(QWidget* window, const QPoint& pos) const
{
    if (!window)
        return nullptr;
    // Walks from the innermost child up to the window, excluding it, so the window itself is never
    // returned.
    for (QWidget* w = window->childAt(pos); w && w != window; w = w->parentWidget()) {
        if (of(w).kind != DropTarget::None)
            return w;
    }
    return nullptr;
}

} // namespace qor
