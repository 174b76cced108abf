/*
 * Converts between message-box text and the stored form, in which a line break is "::".
 * ToStoredForm writes it, with colons chosen by AppendStoredColons, and Read walks
 * ForEachStoredPart to give it back for FromStoredForm and OneLineStoredForm.
 * InsertIntoStoredMessage splits a stored message into the same parts, cuts out the colon runs
 * beside the insertion point and writes them again with AppendStoredColons. The same colon rule is
 * applied on each side, so what one side writes the other reads back.
 */
#include "story/stored_form.h"

#include <algorithm>
#include <vector>

#include "encoding/sjis.h"

namespace qor {

namespace {

constexpr std::string_view ColonReference = "&#58;";

bool IsLineBreakByte(char c)
{
    return c == '\r' || c == '\n';
}

// The reading of a stored message with each line break and colon written as given.
std::string Read(std::string_view stored, std::string_view lineBreak)
{
    // With no colon, line break or "&#58;" there is no part to rewrite, so the stored bytes are
    // the reading.
    if (stored.find_first_of(":\r\n") == std::string_view::npos && stored.find(ColonReference) == std::string_view::npos)
        return std::string(stored);
    std::string out;
    out.reserve(stored.size() + 16);
    ForEachStoredPart(stored, [&](StoredPart kind, std::size_t from, std::size_t to) {
        if (kind == StoredPart::Text)
            out.append(stored.substr(from, to - from));
        else if (kind == StoredPart::LineBreak)
            out += lineBreak;
        else
            out += ':';
    });
    return out;
}

} // namespace

std::string NormaliseLineBreaks(std::string_view text)
{
    if (text.find_first_of("\r\n") == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            // A CR LF pair is one break: "a\r\nb" stays "a\r\nb" instead of gaining a second CR
            // LF.
            pos += (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
            continue;
        }
        const std::size_t len = SjisCharLength(text, pos);
        out.append(text.substr(pos, len));
        pos += len;
    }
    return out;
}

void AppendStoredColons(std::string& out, std::size_t count, bool besideLineBreak)
{
    // Only a single colon away from any line break stays ":", so messages without such colons keep
    // their old bytes; one colon just after a break becomes "&#58;".
    if (count == 1 && !besideLineBreak) {
        out += ':';
        return;
    }
    for (std::size_t k = 0; k < count; ++k)
        out += ColonReference;
}

std::string ToStoredForm(std::string_view text)
{
    // CR, LF and ':' are never trail bytes: each one found is a character.
    if (text.find_first_of(":\r\n") == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size() + 16);
    bool afterLineBreak = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (IsLineBreakByte(c)) {
            // Each break becomes "::", and afterLineBreak tells the next colon run that a break
            // stands before it.
            out += "::";
            pos += c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
            afterLineBreak = true;
        } else if (c == ':') {
            std::size_t end = pos;
            while (end < text.size() && text[end] == ':')
                ++end;
            // The run is beside a break on either side: "He said:\nGo" gives "He said&#58;::Go",
            // and "a::b" gives "a&#58;&#58;b" because the run has two colons.
            AppendStoredColons(out, end - pos, afterLineBreak || (end < text.size() && IsLineBreakByte(text[end])));
            pos = end;
            afterLineBreak = false;
        } else {
            // CR, LF and ':' are never trail bytes, so the text up to the next one is copied in
            // one piece.
            const std::size_t next = text.find_first_of(":\r\n", pos);
            const std::size_t end = next == std::string_view::npos ? text.size() : next;
            out.append(text.substr(pos, end - pos));
            pos = end;
            afterLineBreak = false;
        }
    }
    return out;
}

std::string FromStoredForm(std::string_view stored)
{
    // A reading for the message box: each "::" or raw break becomes CR LF.
    return Read(stored, "\r\n");
}

std::string OneLineStoredForm(std::string_view stored)
{
    // Line breaks go back to "::" but every colon part is written as ":", so the result is for
    // showing, not for storing again.
    return Read(stored, "::");
}

std::string_view StoredOpening(std::string_view stored, std::size_t bytes)
{
    if (bytes >= stored.size())
        return stored;
    // None of these bytes is a trail byte.
    const auto inReference = [](char c) { return c == ':' || c == ';' || c == '&' || c == '#' || (c >= '0' && c <= '9'); };
    while (bytes > 0 && inReference(stored[bytes - 1]))
        --bytes;
    return stored.substr(0, bytes);
}

std::string InsertIntoStoredMessage(std::string_view stored, std::size_t at, std::string_view piece)
{
    struct Part {
        StoredPart kind;
        std::size_t from, to;
    };
    std::vector<Part> parts;
    ForEachStoredPart(stored, [&](StoredPart kind, std::size_t from, std::size_t to) { parts.push_back({kind, from, to}); });
    // The first part that ends after `at`; a place inside a line break or a
    // "&#58;" moves to its end.
    std::size_t next = 0;
    // Skips parts that end at or before `at`, so `next` is the part that holds or follows the
    // place.
    while (next < parts.size() && parts[next].to <= at)
        ++next;
    // A place strictly inside a line-break or colon part moves to its end, so no "::" or "&#58;"
    // is split.
    if (next < parts.size() && parts[next].from < at && parts[next].kind != StoredPart::Text)
        at = parts[next++].to;
    at = std::min(at, stored.size());
    // Inside a text part no colon stands beside the piece, so both colon runs stay empty and
    // nothing around it is rewritten.
    const bool inText = next < parts.size() && parts[next].from < at;
    std::size_t first = next, last = next;  // the colons before and after `at`: [first, next), [next, last)
    while (!inText && first > 0 && parts[first - 1].kind == StoredPart::Colon)
        --first;
    while (!inText && last < parts.size() && parts[last].kind == StoredPart::Colon)
        ++last;
    const auto isLineBreak = [&](std::size_t k) { return k < parts.size() && parts[k].kind == StoredPart::LineBreak; };
    // The colon runs next to `at` are cut out and written again. For "x&#58;::y" with `at` 6, the
    // colon part [1,6) leaves keptTo 1, and since a line break no longer follows it, the colon
    // goes back to ":": "x:" + piece + "::y".
    const std::size_t keptTo = first < next ? parts[first].from : at;
    const std::size_t keptFrom = next < last ? parts[last - 1].to : at;
    std::string out(stored.substr(0, keptTo));
    // The run before the piece counts as beside a line break only when the part before the run is
    // one; the piece itself is never a break.
    AppendStoredColons(out, next - first, first > 0 && isLineBreak(first - 1));
    out += piece;
    AppendStoredColons(out, last - next, isLineBreak(last));
    out += stored.substr(keptFrom);
    return out;
}

} // namespace qor
