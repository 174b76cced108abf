/*
 * Converts between UTF-8 and UTF-16 without ever failing. A byte of malformed UTF-8 becomes
 * U+FFFD, and reading goes on at the next byte. An unpaired surrogate in UTF-16 becomes U+FFFD in
 * the UTF-8.
 */
#include "encoding/utf16.h"

namespace qor {

std::u16string Utf16FromUtf8(std::string_view utf8)
{
    std::u16string text;
    text.reserve(utf8.size());
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    for (std::size_t pos = 0; pos < size;) {
        const unsigned char c = in[pos];
        // Lead bytes C0, C1 and F5 to FF, and stray continuation bytes, give length 0 and so are
        // malformed.
        const std::size_t length = c < 0x80                 ? 1
                                   : c >= 0xC2 && c <= 0xDF ? 2
                                   : c >= 0xE0 && c <= 0xEF ? 3
                                   : c >= 0xF0 && c <= 0xF4 ? 4
                                                            : 0;
        char32_t codePoint = length == 1 ? c : length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
        // A sequence cut off by the end of the text is malformed.
        bool valid = length != 0 && pos + length <= size;
        for (std::size_t k = 1; valid && k < length; ++k) {
            valid = (in[pos + k] & 0xC0) == 0x80;
            codePoint = codePoint << 6 | (in[pos + k] & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are malformed too.
        valid = valid && !(length == 3 && codePoint < 0x800) && !(length == 4 && codePoint < 0x10000)
                && !(codePoint >= 0xD800 && codePoint <= 0xDFFF) && codePoint <= 0x10FFFF;
        if (!valid) {
            text += u'\uFFFD';
            // Only the lead byte is consumed: in a text ending E3 81, E3 is short, and then 81 is
            // read alone, giving two U+FFFD.
            ++pos;
            continue;
        }
        // Beyond the BMP a surrogate pair is written: U+1F600 less 0x10000 is 0xF600, giving
        // D800+0x3D = D83D and DC00+0x200 = DE00.
        if (codePoint >= 0x10000) {
            text += static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        } else {
            text += static_cast<char16_t>(codePoint);
        }
        pos += length;
    }
    return text;
}

std::string Utf8FromUtf16(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Only a high surrogate followed by a low one is combined; D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = U+1F600. Any other surrogate is replaced.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace qor
