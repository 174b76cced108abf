#pragma once
// One text field and the Shift_JIS bytes behind it. Unicode text and
// Shift_JIS are not one-to-one (NEC/IBM twin characters, characters stored as
// "&#NNNN;"), so the bytes a field was given are remembered: while the author
// leaves the text alone the field gives back exactly those bytes.
#include <string>
#include <string_view>

#include <QString>

namespace qor {

class FieldBinding {
public:
    using ToText = QString (*)(std::string_view bytes);
    using ToBytes = std::string (*)(const QString& text);

    FieldBinding(ToText toText, ToBytes toBytes) : toText_(toText), toBytes_(toBytes) {}

    // A one-line field: the bytes are the encoded text.
    static FieldBinding Line();
    // The message box: the bytes are the stored message form, its text holds
    // line breaks as "\n".
    static FieldBinding Message();

    // The text to show for `bytes`; both are remembered.
    QString textFor(std::string bytes);
    // What the widget holds after being given that text (a widget may adjust it).
    void shownAs(const QString& shown) { shown_ = shown; }
    // The bytes for the widget's text: the remembered ones while it is unchanged.
    const std::string& bytesFor(const QString& text);

private:
    ToText toText_;
    ToBytes toBytes_;
    std::string bytes_;
    QString shown_;
};

} // namespace qor
