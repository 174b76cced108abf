#include "story/script_text.h"

#include <cstdint>

#include "encoding/sjis.h"

namespace qor {

namespace {

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool HexDigitsAt(std::string_view text, std::size_t pos, std::size_t count)
{
    if (pos + count > text.size())
        return false;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (!IsHexDigit(text[i]))
            return false;
    }
    return true;
}

// Whether the escape that starts with the character at `pos` (after a
// backslash) is one JavaScript accepts: \x and \u need their digits, any
// other character is an escape of its own (\n, \", \<, a Japanese character).
bool IsAcceptedEscape(std::string_view text, std::size_t pos)
{
    const char c = text[pos];
    if (c == 'x')
        return HexDigitsAt(text, pos + 1, 2);
    if (c != 'u')
        return true;
    if (HexDigitsAt(text, pos + 1, 4))
        return true;
    if (pos + 1 >= text.size() || text[pos + 1] != '{')
        return false;
    std::uint32_t value = 0;
    std::size_t i = pos + 2;
    for (; i < text.size() && IsHexDigit(text[i]); ++i) {
        const char d = text[i];
        value = value * 16 + static_cast<std::uint32_t>(d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10);
        if (value > 0x10FFFF)
            return false;
    }
    return i > pos + 2 && i < text.size() && text[i] == '}';
}

bool StartsScriptEndTag(std::string_view text, std::size_t pos)
{
    static constexpr std::string_view tag = "</script";
    if (text.size() - pos < tag.size())
        return false;
    for (std::size_t i = 0; i < tag.size(); ++i) {
        const char c = text[pos + i];
        if ((c >= 'A' && c <= 'Z' ? c | 0x20 : c) != tag[i])
            return false;
    }
    return true;
}

} // namespace

std::string LinkTextForScript(std::string_view linkText, bool* mendedBeyondQuotes)
{
    bool beyondQuotes = false;
    // Most link texts hold none of these and go in as they are.
    if (linkText.find_first_of("\"\\<\r\n") == std::string_view::npos) {
        if (mendedBeyondQuotes)
            *mendedBeyondQuotes = false;
        return std::string(linkText);
    }
    std::string out;
    out.reserve(linkText.size() + 8);
    std::size_t pos = 0;
    bool afterBackslash = false;
    while (pos < linkText.size()) {
        const char c = linkText[pos];
        const std::size_t len = SjisCharLength(linkText, pos);
        const bool followsBackslashes = afterBackslash;
        afterBackslash = false;
        if (len == 2) {
            out.append(linkText.substr(pos, 2));
            pos += 2;
            continue;
        }
        if (c == '\\') {
            // A run of backslashes: pairs stand for themselves, an odd one escapes what follows.
            std::size_t end = pos;
            while (end < linkText.size() && linkText[end] == '\\')
                ++end;
            out.append(linkText.substr(pos, end - pos));
            const bool odd = (end - pos) % 2 == 1;
            if (odd && (end == linkText.size() || !IsAcceptedEscape(linkText, end))) {
                out += '\\';
                beyondQuotes = true;
            }
            if (odd && end < linkText.size()) {
                // The escaped character goes out as it is (\" stays \", a line break continues the line).
                const std::size_t escapedLen = SjisCharLength(linkText, end);
                const char escaped = linkText[end];
                if (escaped == '\r' && end + 1 < linkText.size() && linkText[end + 1] == '\n') {
                    out += "\r\n";
                    pos = end + 2;
                    continue;
                }
                if (IsAcceptedEscape(linkText, end) && escaped != '<') {
                    out.append(linkText.substr(end, escapedLen));
                    pos = end + escapedLen;
                    continue;
                }
            }
            pos = end;
            afterBackslash = true;
            continue;
        }
        if (c == '"') {
            // Only an even run of backslashes comes here; a quote straight after one was left bare before.
            beyondQuotes = beyondQuotes || followsBackslashes;
            out += "\\\"";
            ++pos;
            continue;
        }
        if (c == '\r' || c == '\n') {
            out += c == '\r' ? "\\r" : "\\n";
            beyondQuotes = true;
            ++pos;
            continue;
        }
        if (c == '<' && StartsScriptEndTag(linkText, pos)) {
            out += "<\\/";
            beyondQuotes = true;
            pos += 2;
            continue;
        }
        out += c;
        ++pos;
    }
    if (mendedBeyondQuotes)
        *mendedBeyondQuotes = beyondQuotes;
    return out;
}

} // namespace qor
