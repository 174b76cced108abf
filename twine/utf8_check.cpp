/*
 * Checks UTF-8 by decoding each sequence and stopping at the first byte that breaks one. LineOf
 * turns such a byte offset into a 1-based line number.
 */
#include "twine/utf8_check.h"

#include <algorithm>

namespace qor::twine {

std::size_t FirstNonUtf8Byte(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t min = 0;
        // Lead bytes 0xC0, 0xC1 and 0xF5 to 0xFF fall to the else branch.
        if (c < 0x80)
            length = 1;
        else if (c >= 0xC2 && c <= 0xDF)
            length = 2, min = 0x80;
        else if (c >= 0xE0 && c <= 0xEF)
            length = 3, min = 0x800;
        else if (c >= 0xF0 && c <= 0xF4)
            length = 4, min = 0x10000;
        else
            return i;
        if (i + length > text.size())
            return i;
        // This keeps the lead byte's payload bits. For a 2-byte lead the mask is 0xFF >> 3 = 0x1F.
        char32_t code = length == 1 ? c : c & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return i;
            code = (code << 6) | (next & 0x3F);
        }
        // The min check rejects overlong forms, since E0 80 80 decodes to 0, which is below 0x800.
        // Surrogate codes are rejected as well.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return i;
        i += length;
    }
    return std::string_view::npos;
}

int LineOf(std::string_view text, std::size_t pos)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
}

} // namespace qor::twine
