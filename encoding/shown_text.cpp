/*
 * Turns Shift_JIS-decoded text into the text shown to the author. The decoder's output is scanned
 * for the numeric references "&#N;" that stand for characters without a Shift_JIS form, and each
 * one is replaced in place by its character, in UTF-16 or UTF-8. References to characters that do
 * have a form, to surrogates or to values past U+10FFFF stay as literal text. The UTF-16 path can
 * also carry a table of source offsets, one per unit, kept in step as the text shrinks.
 */
#include "encoding/shown_text.h"

namespace qor {

namespace {

// The length of the reference the encoder writes for a character without a
// Shift_JIS form, "&#N;", that starts at `at`, and its character; 0 for any
// other text.
template <typename Char>
std::size_t ReadReference(const Char* at, std::size_t left, char32_t& codePoint)
{
    // The text must start with "&#", then a first digit from 1 to 9 (no leading zero), and hold at
    // least four units, so "&#0;" and "&#x41;" both give 0.
    if (left < 4 || at[0] != Char('&') || at[1] != Char('#') || at[2] < Char('1') || at[2] > Char('9'))
        return 0;
    char32_t value = 0;
    std::size_t i = 2;
    // U+10FFFF has seven digits.
    while (i < left && i < 9 && at[i] >= Char('0') && at[i] <= Char('9'))
        value = value * 10 + static_cast<char32_t>(at[i++] - Char('0'));
    // A reference that reaches the end of the text, hits a non-digit or has an eighth digit stays
    // as text; "&#128512;" stops at i=8 on ';' and returns 9.
    if (i == left || at[i] != Char(';'))
        return 0;
    // Text the author typed as a reference to a character that has a Shift_JIS form stays as
    // typed.
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF) || HasSjisForm(value))
        return 0;
    codePoint = value;
    return i + 1;
}

// Writes 2, 3 or 4 bytes by range; U+1F600 becomes F0 9F 98 80.
std::size_t PutUtf8(char32_t c, char* out)
{
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | c >> 6);
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | c >> 12);
        out[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | c >> 18);
    out[1] = static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out[2] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

} // namespace

// Works in place: out never passes i, because a reference of at least four units becomes one or
// two. When starts is given it holds size+1 entries. Returns the new length.
std::size_t DecodeReferences(char16_t* units, std::size_t size, std::uint32_t* starts)
{
    std::size_t i = std::u16string_view(units, size).find(u'&');
    if (i == std::u16string_view::npos)
        return size;
    // The units before the first '&' are already where they belong.
    std::size_t out = i;
    while (i < size) {
        char32_t c = 0;
        const std::size_t length = units[i] == u'&' ? ReadReference(units + i, size - i, c) : 0;
        if (length == 0) {
            units[out] = units[i];
            if (starts)
                starts[out] = starts[i];
            ++out;
            ++i;
            continue;
        }
        const std::uint32_t start = starts ? starts[i] : 0;
        // U+1F600 becomes D83D DE00, and both units take the start offset of the '&'.
        if (c >= 0x10000) {
            units[out] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            units[out + 1] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            if (starts)
                starts[out] = starts[out + 1] = start;
            out += 2;
        } else {
            units[out] = static_cast<char16_t>(c);
            if (starts)
                starts[out] = start;
            ++out;
        }
        i += length;
    }
    // The end entry moves to just after the last unit.
    if (starts)
        starts[out] = starts[size];
    return out;
}

void DecodeReferences(std::u16string& text, std::vector<std::uint32_t>* unitStarts)
{
    const std::size_t size = DecodeReferences(text.data(), text.size(), unitStarts ? unitStarts->data() : nullptr);
    text.resize(size);
    // One entry more than the units, for the end offset.
    if (unitStarts)
        unitStarts->resize(size + 1);
}

void DecodeReferences(std::string& utf8)
{
    const std::size_t size = utf8.size();
    std::size_t i = utf8.find('&');
    if (i == std::string::npos)
        return;
    char* bytes = utf8.data();
    std::size_t out = i;
    while (i < size) {
        char32_t c = 0;
        const std::size_t length = bytes[i] == '&' ? ReadReference(bytes + i, size - i, c) : 0;
        if (length == 0) {
            bytes[out++] = bytes[i++];
            continue;
        }
        // A reference is at least six bytes ("&#128;"), its character at most four.
        out += PutUtf8(c, bytes + out);
        i += length;
    }
    utf8.resize(out);
}

std::u16string DecodeSjisShown(std::string_view bytes)
{
    std::u16string text = DecodeSjisToUtf16(bytes);
    DecodeReferences(text);
    return text;
}

std::u16string DecodeSjisShown(std::string_view bytes, std::vector<std::uint32_t>& unitStarts)
{
    std::u16string text = DecodeSjisToUtf16(bytes, unitStarts);
    DecodeReferences(text, &unitStarts);
    return text;
}

std::string DecodeSjisShownToUtf8(std::string_view bytes, bool* undecodable)
{
    return DecodeSjisShownToUtf8(bytes, LoneLeadByte::Replace, undecodable);
}

std::string DecodeSjisShownToUtf8(std::string_view bytes, LoneLeadByte loneLead, bool* undecodable)
{
    std::string utf8 = DecodeSjisToUtf8(bytes, loneLead, undecodable);
    DecodeReferences(utf8);
    return utf8;
}

// Surrogate pairs are joined before the check. Returns 0 when every character has a form, and also
// for empty text.
char32_t FirstCharacterWithoutForm(std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (!HasSjisForm(c))
            return c;
    }
    return 0;
}

} // namespace qor
