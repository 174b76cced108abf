#pragma once
// Shift_JIS aware scanning. Text is held as the bytes of the file; a lead byte
// (0x81-0x9F, 0xE0-0xFC) takes the next byte with it, so a trail byte is never
// taken for a delimiter, even when it is 0x5C or 0x7C. A byte that cannot be a
// trail byte (below 0x40, 0x7F, above 0xFC) is never taken: a stray lead byte
// before a quote, comma or line break leaves that delimiter alone, so broken
// text still reads back as it was written.
#include <cstddef>
#include <string>
#include <string_view>

namespace qor {

constexpr bool IsSjisLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

constexpr bool IsSjisTrailByte(unsigned char c)
{
    return c >= 0x40 && c <= 0xFC && c != 0x7F;
}

// Shift_JIS keeps ASCII as it is: a text of ASCII alone reads the same in Unicode.
inline bool IsAscii(std::string_view bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// Length of the character that starts at pos: 2 for a lead byte with a trail byte after it, else 1.
inline std::size_t SjisCharLength(std::string_view text, std::size_t pos)
{
    return IsSjisLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size()
                   && IsSjisTrailByte(static_cast<unsigned char>(text[pos + 1]))
               ? 2
               : 1;
}

// A byte below 0x40 (quote, comma, colon, blanks, CR, LF) is never a trail
// byte, so wherever it stands it starts a character: a plain byte search for
// it finds only character boundaries.
constexpr bool IsNeverTrailByte(unsigned char c)
{
    return c < 0x40;
}

// First position at or after `from` where `pattern` starts on a character boundary, or npos.
std::size_t SjisFind(std::string_view text, std::string_view pattern, std::size_t from = 0);

inline bool SjisContains(std::string_view text, std::string_view pattern)
{
    return SjisFind(text, pattern) != std::string_view::npos;
}

// Replaces every occurrence of `pattern`, scanning from the left without overlaps.
std::string SjisReplaceAll(std::string_view text, std::string_view pattern, std::string_view replacement);

} // namespace qor
