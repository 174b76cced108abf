#pragma once
// Images dropped onto the main window: the bare file name, the image name
// test, the image tag and which control a drop lands on.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>

class QMimeData;
class QPoint;
class QWidget;

namespace qor {

// The part after the last backslash, slash or colon; double-byte characters
// are stepped over, so a 0x5C trail byte is no backslash.
std::string BareFileName(std::string_view sjisPath);

// Case-sensitive ".jpg" or ".gif" anywhere in the name, never inside a double-byte character.
bool IsImageName(std::string_view bareName);

// Whether a drop takes the file: IsImageName, or an image's extension in any
// case (.png, .webp, .svg, .jpeg, .JPG, ...).
bool IsDroppedImageName(std::string_view bareName);

// "<IMG SRC=" name " border=0>": no quotes, no line break.
std::string ImageTag(std::string_view bareName);

// What a link text box becomes for a dropped image: the bare name when the
// game shows such a name as its image (IsImageName), else the image tag.
std::string ImageLinkText(std::string_view bareName);

// A name for the copy beside `name` that no file in `folder` has: "door-2.jpg", "door-3.jpg", ...
QString FreeImageName(const QString& folder, const QString& name);

// The first file of a drop, when it is a local file; later ones never count.
std::optional<QString> FirstDroppedFile(const QMimeData* mime);

struct DropTarget {
    enum Kind { None, LinkText, Message };
    Kind kind = None;
    int slot = 0;  // link slot 1..5 for LinkText
};

// The controls a window takes drops on, each registered with the field it fills.
class DropTargets {
public:
    void add(const QWidget* widget, DropTarget target);
    // None for a control never registered.
    DropTarget of(const QWidget* widget) const;
    // The target control under a point of the window: the innermost child
    // there, walked up to the first target (an edit box's viewport counts as the box).
    QWidget* widgetAt(QWidget* window, const QPoint& pos) const;

private:
    std::vector<std::pair<const QWidget*, DropTarget>> targets_;
};

} // namespace qor
