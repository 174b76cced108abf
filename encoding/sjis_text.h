#pragma once
// Shift_JIS bytes of the story at the edge of a widget. A character that
// Shift_JIS cannot hold is written as an HTML numeric character reference
// ("&#128512;"), so it survives in the file and the game pages still show it.
#include <string>
#include <string_view>

#include <QString>

namespace qor {

QString DecodeSjis(std::string_view bytes);

// UTF-8 of Shift_JIS bytes, for pages and files that are UTF-8. Bytes that do
// not decode become U+FFFD and, when given, set *undecodable.
std::string DecodeSjisToUtf8(std::string_view bytes, bool* undecodable = nullptr);

// Characters without a Shift_JIS form become "&#N;" with N the code point.
std::string EncodeSjis(const QString& text);

} // namespace qor
