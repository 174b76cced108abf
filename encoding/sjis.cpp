/*
 * Finds and replaces byte patterns in Shift_JIS text so that a match only starts where a character
 * starts, never on a trail byte. A pattern whose first byte is below 0x40 cannot begin on a trail
 * byte, so a plain byte search serves. Any other pattern is tried at each character start, walking
 * from the text's beginning.
 */
#include "encoding/sjis.h"

namespace qor {

namespace {

bool StartsOnBoundary(std::string_view pattern)
{
    return !pattern.empty() && IsNeverTrailByte(static_cast<unsigned char>(pattern[0]));
}

} // namespace

std::size_t SjisFind(std::string_view text, std::string_view pattern, std::size_t from)
{
    if (pattern.empty())
        return from <= text.size() ? from : std::string_view::npos;
    if (StartsOnBoundary(pattern))
        return text.find(pattern, from);
    // Starts at 0 even when `from` is later, because only a walk from the start knows the
    // boundaries: in 82 60, the pattern 60 is the trail byte at 1 and is not found.
    std::size_t pos = 0;
    while (pos < text.size()) {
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
    if (StartsOnBoundary(pattern)) {
        // Every match is on a character boundary: copy the runs between them whole.
        for (std::size_t hit = text.find(pattern); hit != std::string_view::npos;
             hit = text.find(pattern, pos)) {
            out.append(text.substr(pos, hit - pos));
            out += replacement;
            pos = hit + pattern.size();
        }
        out.append(text.substr(pos));
        return out;
    }
    // An empty pattern reaches this loop and replaces nothing, copying the text unchanged.
    while (pos < text.size()) {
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
