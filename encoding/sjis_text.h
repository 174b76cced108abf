#pragma once
// Shift_JIS bytes of the story at the edge of a widget: the codec's
// conversions for QString. A character that Shift_JIS cannot hold is written
// as an HTML numeric character reference ("&#128512;") and shown as itself
// (shown_text.h), so the text a widget shows encodes back to the same bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "encoding/sjis_codec.h"

namespace qor {

// The text a person reads: the encoder's references are their characters.
QString DecodeSjis(std::string_view bytes);

// DecodeSjis, and where in `bytes` the character of each UTF-16 unit of the
// result starts, with bytes.size() after the last: what a search needs to put
// a replacement in place of exactly the bytes of a match.
QString DecodeSjis(std::string_view bytes, std::vector<std::uint32_t>& unitStarts);

// Characters without a Shift_JIS form become "&#N;" with N the code point.
std::string EncodeSjis(const QString& text);
// Utf8ToSjisWithReferences (encoding/sjis_codec.h) does the same for a UTF-8 text.

} // namespace qor
