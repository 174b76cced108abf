#pragma once
// Story text as a person reads and types it. The story keeps a character that
// Shift_JIS cannot hold as the reference "&#N;" (sjis_codec.h); wherever the
// text is shown, searched or written for people (the window, find and
// replace, Twee, the map, the player file) such a reference is that character
// again. Only references the encoder itself writes are read: N in decimal
// without a leading zero, for a character without a Shift_JIS form. Any other
// reference ("&#12354;" for あ, "&#x41;", "&#0233;") stays as written, so
// encoding the shown text gives back exactly the bytes it was read from.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/sjis_codec.h"

namespace qor {

// The bytes decoded (a lone lead byte U+001A, as DecodeSjisToUtf16) with the
// encoder's references read. With `unitStarts`: where the bytes of each unit
// start (both units of a character beyond the BMP start at its "&"), and the
// end of the bytes after the last.
std::u16string DecodeSjisShown(std::string_view bytes);
std::u16string DecodeSjisShown(std::string_view bytes, std::vector<std::uint32_t>& unitStarts);

// UTF-8 of the bytes with the encoder's references read; *undecodable as
// DecodeSjisToUtf8 sets it.
std::string DecodeSjisShownToUtf8(std::string_view bytes, bool* undecodable = nullptr);
std::string DecodeSjisShownToUtf8(std::string_view bytes, LoneLeadByte loneLead, bool* undecodable = nullptr);

// Reads the encoder's references in text already decoded, in place (the text
// only gets shorter); `unitStarts`, when given, follows it (one entry a unit
// and one for the end).
void DecodeReferences(std::u16string& text, std::vector<std::uint32_t>* unitStarts = nullptr);
void DecodeReferences(std::string& utf8);
// The same on `size` units (and their starts with the end after them, when
// given); returns the units left.
std::size_t DecodeReferences(char16_t* units, std::size_t size, std::uint32_t* starts);

// The first character of `text` that Shift_JIS cannot hold, which the story
// keeps as a reference; 0 when there is none.
char32_t FirstCharacterWithoutForm(std::u16string_view text);

} // namespace qor
