#pragma once
// One text field and the Shift_JIS bytes behind it. Unicode text and
// Shift_JIS are not one-to-one (NEC/IBM twin characters, characters stored as
// "&#NNNN;"), so the bytes a field was given are remembered: while the author
// leaves the text alone the field gives back exactly those bytes.
//
// Large texts (a pasted message of megabytes) are held as segments that
// decode and encode on their own, so an edit changes the bytes of the segments
// it touches and leaves the others as they were: a keystroke costs the size of
// a segment, not of the message.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    void shownAs(const QString& shown);
    // The bytes for the widget's text: the remembered ones while it is unchanged.
    const std::string& bytesFor(const QString& text);

    // An edit of the shown text: `removed` characters at `start` became
    // `inserted`, and the text is now `length` characters long.
    struct TextChange {
        qsizetype start = 0;
        qsizetype removed = 0;
        QString inserted;
        qsizetype length = 0;
    };
    // Whether `change` is an edit of the text shown now.
    bool fits(const TextChange& change) const;

    // One replacement of the remembered bytes.
    struct Patch {
        std::size_t offset = 0;
        std::size_t removed = 0;
        std::string inserted;
    };
    // The widget's text has changed to `text`: the replacement that makes the
    // remembered bytes its bytes (already made here); none when it is unchanged.
    std::optional<Patch> patchFor(const QString& text);
    // The same for an edit known by its place (see fits()).
    std::optional<Patch> patchFor(TextChange change);

    // The text the last patch put in (without what the change only reported
    // again): what the author typed or pasted.
    const QString& lastInserted() const { return lastInserted_; }

    // Where text offset `textOffset` falls in the remembered bytes: n when
    // bytes [0, n) are exactly the bytes of the text before it; none when the
    // text there has no such place (a character that does not round-trip).
    std::optional<std::size_t> byteOffsetOf(qsizetype textOffset) const;

    // Texts of at least this many bytes are held as segments.
    static constexpr std::size_t SegmentedSize = 64 * 1024;

private:
    // A place where the bytes and the text both split: bytes [0, byte) are the
    // bytes of text [0, text).
    struct Boundary {
        std::size_t byte;
        qsizetype text;
    };
    void findSegments();
    std::optional<Patch> patchSegments(const TextChange& change);

    ToText toText_;
    ToBytes toBytes_;
    std::string bytes_;
    QString shown_;
    // From {0, 0} to {bytes_.size(), shown_.size()}; empty when the text is
    // small or its bytes do not split cleanly (then it is encoded whole).
    std::vector<Boundary> boundaries_;
    QString lastInserted_;
};

} // namespace qor
