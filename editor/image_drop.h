#pragma once
// Images dropped onto the main window: the bare file name, the image name
// test, the image tag and which control a drop lands on.
#include <optional>
#include <string>
#include <string_view>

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

// "<IMG SRC=" name " border=0>": no quotes, no line break.
std::string ImageTag(std::string_view bareName);

// The first file of a drop, when it is a local file; later ones never count.
std::optional<QString> FirstDroppedFile(const QMimeData* mime);

struct DropTarget {
    enum Kind { None, LinkText, Message };
    Kind kind = None;
    int slot = 0;  // link slot 1..5 for LinkText
};

// A single-line edit box named exactly Edit1..Edit5, or the multi-line box Memo1.
DropTarget DropTargetOf(const QWidget* widget);

// The target control under a point of the window: the innermost child there,
// walked up to the first target (an edit box's viewport counts as the box).
QWidget* DropTargetWidgetAt(QWidget* window, const QPoint& pos);

} // namespace qor
