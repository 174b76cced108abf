#include "encoding/sjis_codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

#include "encoding/sjis.h"
#include "encoding/utf16.h"

namespace qor {

namespace {

#include "encoding/cp932_table.inc"

constexpr char16_t Unassigned = 0xFFFD;
constexpr char16_t LoneLeadUnit = 0x001A;
constexpr std::uint16_t NoForm = 0xFFFF;  // 0xFF is no lead byte: never a form

int LeadIndex(unsigned char lead)
{
    return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 0x1F;
}

char16_t PairUnit(unsigned char lead, unsigned char trail)
{
    return PairUnits[LeadIndex(lead)][trail - 0x40];
}

const std::array<std::uint16_t, 0x10000>& FormTable()
{
    static const auto table = [] {
        std::array<std::uint16_t, 0x10000> forms;
        forms.fill(NoForm);
        for (const auto& entry : EncodedForms)
            forms[entry[0]] = entry[1];
        // What Japanese input methods on Linux type for ～ and ∥ (the JIS
        // mapping's wave dash and double vertical line): the codes every
        // Japanese Windows program reads as those, not references.
        forms[0x301C] = 0x8160;
        forms[0x2016] = 0x8161;
        return forms;
    }();
    return table;
}

void AppendForm(std::uint16_t form, std::string& out)
{
    if (form > 0xFF)
        out += static_cast<char>(form >> 8);
    out += static_cast<char>(form & 0xFF);
}

void AppendReference(char32_t codePoint, std::string& out)
{
    out += "&#" + std::to_string(static_cast<unsigned long>(codePoint)) + ";";
}

// Appends the form of a code point, or its reference.
void AppendEncoded(char32_t codePoint, std::string& out)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
        return;
    }
    const std::uint16_t form = codePoint < 0x10000 ? FormTable()[codePoint] : NoForm;
    if (form == NoForm)
        AppendReference(codePoint, out);
    else
        AppendForm(form, out);
}

std::size_t AppendUtf8(char16_t unit, char* out)
{
    if (unit < 0x80) {
        out[0] = static_cast<char>(unit);
        return 1;
    }
    if (unit < 0x800) {
        out[0] = static_cast<char>(0xC0 | unit >> 6);
        out[1] = static_cast<char>(0x80 | (unit & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | unit >> 12);
    out[1] = static_cast<char>(0x80 | (unit >> 6 & 0x3F));
    out[2] = static_cast<char>(0x80 | (unit & 0x3F));
    return 3;
}

// The UTF-8 of each byte and pair whose character encodes back to the same
// bytes, packed with its length in the top byte; 0 for every other (no
// character, or one that encodes to other bytes). One look-up a character
// where decoding and checking take three.
struct ExactUtf8 {
    std::array<std::uint32_t, 256> single{};
    std::array<std::array<std::uint32_t, 189>, 60> pairs{};
    // Every ASCII byte but the three controls the table swaps stands for itself.
    bool asciiKept = false;
};

// Whether any of the eight bytes in `bytes` is `byte`.
bool HasByte(std::uint64_t bytes, unsigned char byte)
{
    constexpr std::uint64_t ones = 0x0101010101010101;
    const std::uint64_t x = bytes ^ (ones * byte);
    return ((x - ones) & ~x & (ones * 0x80)) != 0;
}

bool IsSwappedControl(unsigned byte)
{
    return byte == 0x1A || byte == 0x1C || byte == 0x7F;
}

// Eight bytes of ASCII that stand for themselves.
bool IsKeptAscii(std::uint64_t bytes)
{
    return (bytes & 0x8080808080808080) == 0 && !HasByte(bytes, 0x1A) && !HasByte(bytes, 0x1C)
           && !HasByte(bytes, 0x7F);
}

std::uint32_t ExactPacked(char16_t unit, std::uint16_t code)
{
    if (unit == Unassigned || FormTable()[unit] != code)
        return 0;
    char bytes[3] = {};
    const std::size_t length = AppendUtf8(unit, bytes);
    return static_cast<std::uint32_t>(length) << 24 | static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2])) << 16
           | static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[1])) << 8
           | static_cast<unsigned char>(bytes[0]);
}

const ExactUtf8& ExactUtf8Table()
{
    static const std::unique_ptr<const ExactUtf8> table = [] {
        auto made = std::make_unique<ExactUtf8>();
        for (unsigned byte = 0; byte < 256; ++byte)
            made->single[byte] = ExactPacked(SingleUnits[byte], static_cast<std::uint16_t>(byte));
        made->asciiKept = true;
        for (unsigned byte = 0; byte < 0x80; ++byte)
            made->asciiKept = made->asciiKept && (IsSwappedControl(byte) || made->single[byte] == (1u << 24 | byte));
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsSjisLeadByte(static_cast<unsigned char>(lead)))
                continue;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                if (IsSjisTrailByte(static_cast<unsigned char>(trail)))
                    made->pairs[LeadIndex(static_cast<unsigned char>(lead))][trail - 0x40] =
                            ExactPacked(PairUnit(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)),
                                        static_cast<std::uint16_t>(lead << 8 | trail));
            }
        }
        return made;
    }();
    return *table;
}

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

} // namespace

bool HasSjisForm(char32_t codePoint)
{
    return codePoint < 0x80 || (codePoint < 0x10000 && FormTable()[codePoint] != NoForm);
}

std::size_t DecodeSjisUnits(std::string_view bytes, char16_t* out, std::uint32_t* unitStarts,
                            LoneLeadByte loneLead, bool* undecodable)
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t units = 0;
    bool failed = false;
    const auto put = [&](char16_t unit, std::size_t pos) {
        if (unitStarts)
            unitStarts[units] = static_cast<std::uint32_t>(pos);
        out[units++] = unit;
    };
    for (std::size_t pos = 0; pos < size;) {
        const unsigned char c = in[pos];
        if (!IsSjisLeadByte(c)) {
            put(SingleUnits[c], pos);
            failed = failed || SingleErrors[c];
            ++pos;
            continue;
        }
        if (pos + 1 < size && IsSjisTrailByte(in[pos + 1])) {
            const char16_t unit = PairUnit(c, in[pos + 1]);
            put(unit, pos);
            failed = failed || unit == Unassigned;
            pos += 2;
            continue;
        }
        const bool atEnd = pos + 1 == size;
        if (loneLead == LoneLeadByte::Replace)
            put(Unassigned, pos);
        else if (loneLead == LoneLeadByte::Substitute && !atEnd)
            put(LoneLeadUnit, pos);
        failed = failed || loneLead == LoneLeadByte::Replace || !atEnd;
        ++pos;
    }
    if (undecodable)
        *undecodable = failed;
    return units;
}

std::u16string DecodeSjisToUtf16(std::string_view bytes)
{
    std::u16string text(bytes.size(), u'\0');
    text.resize(DecodeSjisUnits(bytes, text.data(), nullptr, LoneLeadByte::Substitute));
    return text;
}

std::u16string DecodeSjisToUtf16(std::string_view bytes, std::vector<std::uint32_t>& unitStarts)
{
    // A text ending in a lead byte has always been read a character at a
    // time, where a lead byte alone gives nothing; any other as a whole.
    const bool endsInLoneLead = !bytes.empty() && IsSjisLeadByte(static_cast<unsigned char>(bytes.back()))
                                && [&] {
                                       std::size_t pos = 0;
                                       while (pos + SjisCharLength(bytes, pos) < bytes.size())
                                           pos += SjisCharLength(bytes, pos);
                                       return SjisCharLength(bytes, pos) == 1;
                                   }();
    std::u16string text(bytes.size(), u'\0');
    unitStarts.resize(bytes.size() + 1);
    const std::size_t units = DecodeSjisUnits(bytes, text.data(), unitStarts.data(),
                                              endsInLoneLead ? LoneLeadByte::Drop : LoneLeadByte::Substitute);
    text.resize(units);
    unitStarts.resize(units);
    unitStarts.push_back(static_cast<std::uint32_t>(bytes.size()));
    return text;
}

std::string DecodeSjisToUtf8(std::string_view bytes, bool* undecodable)
{
    return DecodeSjisToUtf8(bytes, LoneLeadByte::Replace, undecodable);
}

std::string DecodeSjisToUtf8(std::string_view bytes, LoneLeadByte loneLead, bool* undecodable)
{
    if (IsAscii(bytes)) {
        if (undecodable)
            *undecodable = false;
        return std::string(bytes);
    }
    std::u16string units(bytes.size(), u'\0');
    units.resize(DecodeSjisUnits(bytes, units.data(), nullptr, loneLead, undecodable));
    std::string utf8(units.size() * 3, '\0');
    std::size_t length = 0;
    for (const char16_t unit : units)
        length += AppendUtf8(unit, utf8.data() + length);
    utf8.resize(length);
    return utf8;
}

namespace {

// Eight bytes of ASCII that stand for themselves and need no escape in JSON:
// none is above 0x7E, below 0x20 (the swapped controls 1A and 1C among them),
// a quote or a backslash.
bool IsPlainJsonAscii(std::uint64_t bytes)
{
    constexpr std::uint64_t ones = 0x0101010101010101;
    const auto anyBelow = [](std::uint64_t x, std::uint64_t n) { return (x - ones * n) & ~x; };
    const std::uint64_t quotes = bytes ^ (ones * '"');
    const std::uint64_t backslashes = bytes ^ (ones * '\\');
    const std::uint64_t dels = bytes ^ (ones * 0x7F);
    return ((bytes | anyBelow(bytes, 0x20) | anyBelow(quotes, 1) | anyBelow(backslashes, 1) | anyBelow(dels, 1))
            & (ones * 0x80))
           == 0;
}

// The UTF-8 of the exact characters of `sjis` written at `out` (room for
// three bytes a byte, and one more); the end of what was written, or nullptr
// at the first byte that is not exact. For JSON, a quote, a backslash and
// the controls with a short escape are written escaped, and with
// doubledQuotes a quote and the byte after it stand for one quote; any
// other control fails.
template <bool Json>
char* WriteExactUtf8(std::string_view sjis, bool doubledQuotes, char* out)
{
    const ExactUtf8& table = ExactUtf8Table();
    const auto* in = reinterpret_cast<const unsigned char*>(sjis.data());
    const auto* end = in + sjis.size();
    // Four bytes at once: the character's and its length, which the next one overwrites.
    const auto put = [&out](std::uint32_t packed) {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(out, &packed, 4);
        } else {
            out[0] = static_cast<char>(packed & 0xFF);
            out[1] = static_cast<char>(packed >> 8 & 0xFF);
            out[2] = static_cast<char>(packed >> 16 & 0xFF);
        }
        out += packed >> 24;
    };
    while (in < end) {
        // Runs of two-byte characters (Japanese text) without the checks a single byte needs.
        while (end - in >= 2 && IsSjisLeadByte(in[0]) && in[1] >= 0x40 && in[1] <= 0xFC) {
            const std::uint32_t packed = table.pairs[LeadIndex(in[0])][in[1] - 0x40];
            if (packed == 0)
                return nullptr;
            put(packed);
            in += 2;
        }
        if (in == end)
            break;
        // Runs of plain ASCII (tags, English) eight bytes at a time.
        if (*in < 0x80 && table.asciiKept) {
            std::uint64_t eight = 0;
            while (end - in >= 8 && (std::memcpy(&eight, in, 8), Json ? IsPlainJsonAscii(eight) : IsKeptAscii(eight))) {
                std::memcpy(out, in, 8);
                in += 8;
                out += 8;
            }
            if (in == end)
                break;
        }
        if constexpr (Json) {
            const unsigned char c = *in;
            if (c < 0x20 || c == '"' || c == '\\' || c == 0x7F) {
                if (c == 0x7F || table.single[c] != (1u << 24 | c))
                    return nullptr;
                static constexpr std::array<char, 0x20> shortEscapes = [] {
                    std::array<char, 0x20> letters{};
                    letters['\b'] = 'b', letters['\t'] = 't', letters['\n'] = 'n', letters['\f'] = 'f',
                    letters['\r'] = 'r';
                    return letters;
                }();
                const char letter = c == '"' || c == '\\' ? static_cast<char>(c) : shortEscapes[c];
                if (letter == 0)
                    return nullptr;
                out[0] = '\\';
                out[1] = letter;
                out += 2;
                in += c == '"' && doubledQuotes && end - in > 1 ? 2 : 1;
                continue;
            }
        }
        std::uint32_t packed = 0;
        if (IsSjisLeadByte(*in)) {
            if (in + 1 == end)
                return nullptr;
            if (in[1] >= 0x40 && in[1] <= 0xFC)
                packed = table.pairs[LeadIndex(in[0])][in[1] - 0x40];
            in += 2;
        } else {
            packed = table.single[*in];
            in += 1;
        }
        if (packed == 0)
            return nullptr;
        put(packed);
    }
    return out;
}

template <bool Json>
bool AppendExactUtf8(std::string_view sjis, bool doubledQuotes, std::string& utf8)
{
    // Three bytes of UTF-8 at most for one byte (a half-width kana) of Shift_JIS, two for an escaped
    // byte, and one the last character's four-byte store may reach. Written into memory that is not
    // cleared first, then appended: a string cleared to that size cost more than the copy (about
    // half of it is used by Japanese text).
    const std::size_t most = sjis.size() * 3 + 1;
    char local[1024];
    std::unique_ptr<char[]> allocated;
    char* const buffer = most <= sizeof local ? local : (allocated = std::make_unique_for_overwrite<char[]>(most)).get();
    char* const end = WriteExactUtf8<Json>(sjis, doubledQuotes, buffer);
    if (end == nullptr)
        return false;
    utf8.append(buffer, static_cast<std::size_t>(end - buffer));
    return true;
}

} // namespace

bool AppendSjisAsUtf8Exact(std::string_view sjis, std::string& utf8)
{
    if (IsAscii(sjis)) {
        utf8.append(sjis);
        return true;
    }
    return AppendExactUtf8<false>(sjis, false, utf8);
}

bool AppendSjisAsJsonTextExact(std::string_view sjis, bool doubledQuotes, std::string& out)
{
    return AppendExactUtf8<true>(sjis, doubledQuotes, out);
}

std::string EncodeSjisFromUtf16(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    if (std::all_of(text.begin(), text.end(), [](char16_t u) { return u < 0x80; })) {
        out.assign(text.begin(), text.end());
        return out;
    }
    // The converter's way first, when every character has a form: the
    // converter's table swaps the controls 1A, 1C and 7F in such a text.
    const auto& forms = FormTable();
    bool failed = false;
    for (std::size_t i = 0; i < text.size() && !failed; ++i) {
        const char16_t u = text[i];
        if (IsHighSurrogate(u) && i + 1 == text.size())
            break;  // waits for its pair, which never comes
        if (IsHighSurrogate(u) || IsLowSurrogate(u) || forms[u] == NoForm)
            failed = true;
        else
            AppendForm(forms[u], out);
    }
    if (!failed)
        return out;

    // Else character by character, ASCII as it is.
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i];
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        AppendEncoded(codePoint, out);
    }
    return out;
}

std::string EncodeSjisFromUtf8(std::string_view utf8)
{
    // Qt's reading of UTF-8, which JSON and Twine texts always went through,
    // drops one byte order mark at the start.
    if (utf8.starts_with("\xEF\xBB\xBF"))
        utf8.remove_prefix(3);
    return EncodeSjisFromUtf16(Utf16FromUtf8(utf8));
}

} // namespace qor
