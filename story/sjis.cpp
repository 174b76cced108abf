/*
 * Finds and replaces byte patterns in Shift_JIS text, stepping one character at a time with
 * SjisCharLength so that a match can only start where a character starts, never on a second byte.
 */
#include "story/sjis.h"

namespace qor {

std::size_t SjisFind(std::string_view text, std::string_view pattern, std::size_t from)
{
    if (pattern.empty())
        return from <= text.size() ? from : std::string_view::npos;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // The scan starts at 0 rather than at `from` so positions stay on character starts; a
        // `from` inside a double-byte character first matches at the next character.
        if (pos >= from && text.compare(pos, pattern.size(), pattern) == 0)
            return pos;
        pos += SjisCharLength(text, pos);
    }
    return std::string_view::npos;
}

std::string SjisReplaceAll(std::string_view text, std::string_view pattern, std::string_view replacement)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        // An empty pattern is never replaced: the text is then copied out character by character.
        if (!pattern.empty() && text.compare(pos, pattern.size(), pattern) == 0) {
            out += replacement;
            pos += pattern.size();
            continue;
        }
        const std::size_t len = SjisCharLength(text, pos);
        out.append(text.substr(pos, len));
        pos += len;
    }
    return out;
}

} // namespace qor
