#pragma once
// UTF-8 <-> UTF-16 for texts searched and shown as characters (find and
// replace count positions in UTF-16 units, as the window's text boxes do).
#include <string>
#include <string_view>

namespace qor {

// Each byte of a malformed sequence (overlong, surrogate, past U+10FFFF, cut
// short) becomes U+FFFD.
std::u16string Utf16FromUtf8(std::string_view utf8);

// A surrogate without its pair becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

} // namespace qor
