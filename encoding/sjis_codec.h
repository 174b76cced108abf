#pragma once
// Shift_JIS (code page 932) <-> Unicode in standard C++, from a table of the
// code page as the window's converter has always read and written it, so every
// text, page and file name comes out as it did. A character that Shift_JIS
// cannot hold is written as an HTML numeric character reference ("&#128512;"),
// so it survives in the file and the game pages still show it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

// What a lead byte becomes when no trail byte follows it (the text ends, or a
// byte that cannot be a trail byte comes next).
enum class LoneLeadByte {
    Substitute,  // U+001A in the text, nothing at its end, as the converter does
    Drop,        // nothing
    Replace,     // U+FFFD, also at the end
};

// Decodes into `out` (room for bytes.size() units) and returns the number of
// units written. `unitStarts`, when given, gets the byte offset each unit
// comes from. *undecodable, when given, is set when a byte or pair had no
// character (or a lead byte no trail byte).
std::size_t DecodeSjisUnits(std::string_view bytes, char16_t* out, std::uint32_t* unitStarts,
                            LoneLeadByte loneLead, bool* undecodable = nullptr);

// The text of stored bytes as the window's text boxes hold it, a lone lead
// byte U+001A. With `unitStarts`: where the bytes of each unit start, and the
// end of the bytes after the last (a lead byte alone at the very end then
// gives nothing).
std::u16string DecodeSjisToUtf16(std::string_view bytes);
std::u16string DecodeSjisToUtf16(std::string_view bytes, std::vector<std::uint32_t>& unitStarts);

// UTF-8 of Shift_JIS bytes, for pages and files that are UTF-8. Bytes that do
// not decode become U+FFFD or U+001A and, when given, set *undecodable.
std::string DecodeSjisToUtf8(std::string_view bytes, bool* undecodable = nullptr);

// The UTF-8 of what DecodeSjisUnits gives; ASCII alone stays as it is.
std::string DecodeSjisToUtf8(std::string_view bytes, LoneLeadByte loneLead, bool* undecodable = nullptr);

// Appends the UTF-8 of Shift_JIS bytes to `utf8` and returns true when
// encoding it back gives the same bytes; otherwise returns false and leaves
// `utf8` as it was: a byte that is no Shift_JIS, a lead byte without its trail
// byte, one of cp932's duplicate codes (NEC-selected IBM ED 40 comes back as
// FA 5C).
bool AppendSjisAsUtf8Exact(std::string_view sjis, std::string& utf8);

// The same for the inside of a JSON string: a quote, a backslash and the
// controls with a short escape (\b \t \n \f \r) are escaped; any other
// control fails too. With doubledQuotes the bytes are a quoted field of a
// story file: a quote and the byte after it stand for one quote.
bool AppendSjisAsJsonTextExact(std::string_view sjis, bool doubledQuotes, std::string& out);

// Whether Shift_JIS holds the character: the encoders below write it as its
// bytes, not as "&#N;". ASCII and the code page's characters do, and two more:
// U+301C WAVE DASH and U+2016 DOUBLE VERTICAL LINE, which Japanese input
// methods on Linux type for ～ and ∥, are written as 81 60 and 81 61 (read back
// as the code page's U+FF5E and U+2225).
bool HasSjisForm(char32_t codePoint);

// Characters without a Shift_JIS form become "&#N;" with N the code point.
// An unpaired surrogate is such a character, except a high surrogate ending a
// text whose other characters all have a form, which is dropped (the
// converter waits for its pair). A text that is not all ASCII but whose
// characters all have a form swaps the controls 1A, 1C and 7F as the
// converter's table does. From UTF-8: as its UTF-16, where each byte of a
// malformed sequence stands for U+FFFD; one byte order mark at the start is
// dropped.
std::string EncodeSjisFromUtf16(std::u16string_view text);
std::string EncodeSjisFromUtf8(std::string_view utf8);

// The story's bytes of a UTF-8 text (JSON, Twee, Twine HTML): EncodeSjisFromUtf8.
inline std::string Utf8ToSjisWithReferences(std::string_view utf8) { return EncodeSjisFromUtf8(utf8); }

} // namespace qor
