#pragma once
// The two conversions between the text of the message box and the stored
// message form, in which every line break is written as "::".
//
// A colon beside a line break, or beside another colon, would be read as part
// of a "::" ("He said:" and a line break would come back as "He said" and
// ":..."). Such a colon is written as the reference "&#58;" (which every
// browser shows as ":"), so the stored form has one reading; every other colon
// stays ":", and a message without such colons is stored exactly as before.
// Reading takes each "::" from the left as a line break, as it always has, so
// older messages ("a:::b") read as they did; a "&#58;" reads as a colon where
// the writer would have written it (beside a line break or in a run of
// colons), elsewhere it stays as written, so that writing what was read gives
// back the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

// CR LF, a lone CR and a lone LF each become CR LF; trail bytes are skipped.
std::string NormaliseLineBreaks(std::string_view text);

std::string ToStoredForm(std::string_view text);
std::string FromStoredForm(std::string_view stored);

// `count` colons in a row, written as the stored form writes them: as "&#58;"
// each when there are several or when a line break is beside them, else ":".
void AppendStoredColons(std::string& out, std::size_t count, bool besideLineBreak);

// The stored message with `piece` (stored bytes that begin and end with
// neither a colon nor a line break, such as an image tag) put in at byte
// `at`: the colons on either side are written again for their new neighbours.
std::string InsertIntoStoredMessage(std::string_view stored, std::size_t at, std::string_view piece);

// What the reading of a stored message is made of.
enum class StoredPart {
    Text,       // bytes as they are
    LineBreak,  // "::", or a CR LF, CR or LF
    Colon,      // a ":" left over from pairing, or a "&#58;" read as a colon
};

// Calls part(kind, from, to) for each part of a stored message in order (a
// run of text may come as several parts). Every character it looks at is
// ASCII below 0x40, which is never a trail byte, so Shift_JIS bytes and UTF-16
// text decoded from them are read alike.
template <typename Char, typename Part>
void ForEachStoredPart(std::basic_string_view<Char> stored, Part&& part)
{
    const std::size_t size = stored.size();
    const auto isReference = [&](std::size_t at) {
        return at + 5 <= size && stored[at] == Char('&') && stored[at + 1] == Char('#') && stored[at + 2] == Char('5')
               && stored[at + 3] == Char('8') && stored[at + 4] == Char(';');
    };
    // What precedes a run of "&#58;": a line break, a colon left from pairing, or else.
    enum class Before { Other, LineBreak, LoneColon } before = Before::Other;
    std::size_t text = 0;  // where the run of text not yet given starts
    const auto flush = [&](std::size_t at) {
        if (at > text)
            part(StoredPart::Text, text, at);
    };
    std::size_t i = 0;
    while (i < size) {
        const Char c = stored[i];
        if (c == Char('\r') || c == Char('\n')) {
            flush(i);
            const std::size_t length = c == Char('\r') && i + 1 < size && stored[i + 1] == Char('\n') ? 2 : 1;
            part(StoredPart::LineBreak, i, i + length);
            i += length;
            text = i;
            before = Before::LineBreak;
        } else if (c == Char(':')) {
            flush(i);
            std::size_t end = i;
            while (end < size && stored[end] == Char(':'))
                ++end;
            for (; i + 1 < end; i += 2)
                part(StoredPart::LineBreak, i, i + 2);
            before = i < end ? Before::LoneColon : Before::LineBreak;
            if (i < end)
                part(StoredPart::Colon, i, end);
            i = end;
            text = i;
        } else if (c == Char('&') && isReference(i)) {
            std::size_t end = i;
            while (isReference(end))
                end += 5;
            Before after = Before::Other;
            if (end < size && (stored[end] == Char('\r') || stored[end] == Char('\n')))
                after = Before::LineBreak;
            else if (end < size && stored[end] == Char(':'))
                after = end + 1 < size && stored[end + 1] == Char(':') ? Before::LineBreak : Before::LoneColon;
            const bool several = end - i > 5;
            if (before != Before::LoneColon && after != Before::LoneColon
                && (several || before == Before::LineBreak || after == Before::LineBreak)) {
                flush(i);
                for (; i < end; i += 5)
                    part(StoredPart::Colon, i, i + 5);
                text = end;
            }
            i = end;
            before = Before::Other;
        } else {
            // On over a run of other characters.
            do
                ++i;
            while (i < size && stored[i] != Char(':') && stored[i] != Char('&') && stored[i] != Char('\r')
                   && stored[i] != Char('\n'));
            before = Before::Other;
        }
    }
    flush(size);
}

// A page entry's message: the stored form with its line breaks as "::" and
// its colons as ":", for a list that shows messages on one line.
std::string OneLineStoredForm(std::string_view stored);

// About the first `bytes` bytes of a stored message, for a list that shows
// its opening: cut where no "::", "&#58;" or other reference is split, so the
// opening reads as the start of the whole.
std::string_view StoredOpening(std::string_view stored, std::size_t bytes);

// A one-line field (a link text, the title) holds no line break: CR LF, a lone
// CR and a lone LF each become one blank, so a pasted "Go north\n" stays one
// line. Works on Shift_JIS bytes (CR and LF are never trail bytes) and on
// UTF-16 text alike.
template <typename Text>
Text OneLineField(Text text)
{
    using Char = typename Text::value_type;
    std::size_t out = 0;
    for (std::size_t in = 0; in < text.size(); ++in) {
        const Char c = text[in];
        if (c == Char('\r') || c == Char('\n')) {
            if (c == Char('\r') && in + 1 < text.size() && text[in + 1] == Char('\n'))
                ++in;
            text[out++] = Char(' ');
        } else {
            text[out++] = c;
        }
    }
    text.resize(out);
    return text;
}

} // namespace qor
