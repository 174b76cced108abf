#pragma once
// Shift_JIS bytes of the story at the edge of a widget. A character that
// Shift_JIS cannot hold is written as an HTML numeric character reference
// ("&#128512;"), so it survives in the file and the game pages still show it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

namespace qor {

QString DecodeSjis(std::string_view bytes);

// UTF-8 of Shift_JIS bytes, for pages and files that are UTF-8. Bytes that do
// not decode become U+FFFD and, when given, set *undecodable.
std::string DecodeSjisToUtf8(std::string_view bytes, bool* undecodable = nullptr);

// DecodeSjis, and where in `bytes` the character of each UTF-16 unit of the
// result starts, with bytes.size() after the last: what a search needs to put
// a replacement in place of exactly the bytes of a match.
QString DecodeSjis(std::string_view bytes, std::vector<std::uint32_t>& unitStarts);

// Characters without a Shift_JIS form become "&#N;" with N the code point.
std::string EncodeSjis(const QString& text);
// The same for a UTF-8 text (JSON, Twee, Twine HTML).
std::string Utf8ToSjisWithReferences(std::string_view utf8);

// Appends the UTF-8 of Shift_JIS bytes to `utf8` and returns true when
// encoding it back gives the same bytes; otherwise returns false and leaves
// `utf8` as it was: a byte that is no Shift_JIS, a lead byte without its trail
// byte, one of cp932's duplicate codes (NEC-selected IBM ED 40 comes back as
// FA 5C). Appends what DecodeSjis gives, character by character from a table
// that the converter fills once, so a long text costs a lookup a character.
bool AppendSjisAsUtf8Exact(std::string_view sjis, std::string& utf8);

} // namespace qor
