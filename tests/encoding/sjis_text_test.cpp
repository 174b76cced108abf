// Shift_JIS at the widgets' edge: round trips, and characters without a
// Shift_JIS form kept as character references.
#include <gtest/gtest.h>

#include "encoding/sjis_text.h"

#include <optional>

#include <QStringDecoder>
#include <QStringEncoder>

namespace qor {
namespace {

struct EncodeCase {
    const char* name;
    const char* utf8;
    std::string sjis;
};

class EncodeSjisTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeSjisTest, EncodesAndKeepsUnmappableCharacters)
{
    EXPECT_EQ(EncodeSjis(QString::fromUtf8(GetParam().utf8)), GetParam().sjis);
}

INSTANTIATE_TEST_SUITE_P(
        Cases, EncodeSjisTest,
        ::testing::Values(EncodeCase{"ascii", "a,b\"c", "a,b\"c"},
                          EncodeCase{"kana", "あア", "\x82\xA0\x83\x41"},
                          EncodeCase{"trail_0x5c", "表", "\x95\x5C"},
                          EncodeCase{"emoji", "x\xF0\x9F\x98\x80y", "x&#128512;y"},
                          EncodeCase{"latin_accent_between_kana", "あ\xC3\xA9あ", "\x82\xA0&#233;\x82\xA0"},
                          EncodeCase{"two_in_a_row", "\xC3\xA9\xC3\xA8", "&#233;&#232;"},
                          EncodeCase{"empty", "", ""}),
        [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeSjis, ReadsDoubleByteCharactersWithBackslashTrailBytes)
{
    EXPECT_EQ(DecodeSjis("\x95\x5C\x8E\xA6"), QString::fromUtf8("表示"));
    EXPECT_EQ(DecodeSjis(""), QString());
}

TEST(DecodeSjis, NecAndIbmTwinsDecodeAlikeAndEncodeToTheIbmForm)
{
    // Why the editor keeps the bytes of a field the author did not change.
    EXPECT_EQ(DecodeSjis("\xED\x40"), DecodeSjis("\xFA\x5C"));
    EXPECT_EQ(EncodeSjis(DecodeSjis("\xED\x40")), "\xFA\x5C");
}

TEST(DecodeSjis, DecodesEveryByteAndPairAsTheConverterDoes)
{
    // Each lead and trail byte pair and each single byte, between ASCII letters,
    // in one text and character by character.
    std::string all;
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int trail = 0x01; trail <= 0xFF; ++trail) {
            const std::string text = {'a', static_cast<char>(lead), static_cast<char>(trail), 'b'};
            QStringDecoder converter("windows-31j");
            EXPECT_EQ(DecodeSjis(text), converter.decode(QByteArray::fromStdString(text))) << lead << " " << trail;
            all += text;
        }
    }
    QStringDecoder converter("windows-31j");
    EXPECT_EQ(DecodeSjis(all), converter.decode(QByteArray::fromStdString(all)));
}

TEST(DecodeSjis, TellsWhereEachCharacterStartsAlsoInBrokenBytes)
{
    struct Case {
        std::string bytes;
        std::vector<std::uint32_t> starts;
    } cases[] = {
            {"a\x95\x5C|", {0, 1, 3, 4}},
            {"\x83\x5C\x83\x7C", {0, 2, 4}},
            {"", {0}},
            // A byte that starts no character, and a lead byte without its trail
            // byte, which shows as nothing.
            {"\xFF\x8C\xAE\x81", {0, 1, 4}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> starts;
        const QString text = DecodeSjis(c.bytes, starts);
        EXPECT_EQ(starts, c.starts);
        EXPECT_EQ(text, DecodeSjis(c.bytes));
    }
}

// What the converter says of a whole text: its UTF-8 when it encodes back to the same bytes.
std::optional<std::string> ConverterExact(std::string_view sjis)
{
    QStringDecoder decoder("windows-31j");
    const QString text = decoder.decode(QByteArrayView(sjis.data(), static_cast<qsizetype>(sjis.size())));
    QStringEncoder encoder("windows-31j");
    const QByteArray back = encoder.encode(text);
    if (decoder.hasError() || encoder.hasError() || back.toStdString() != sjis)
        return std::nullopt;
    return text.toUtf8().toStdString();
}

// The table answers for every single byte and every pair as the converter does
// for them inside a text; pure ASCII stays as it is (the converter's IBM table
// would swap the controls 1A, 1C and 7F).
std::optional<std::string> TableExact(std::string_view sjis)
{
    std::string utf8 = "kept";
    if (!AppendSjisAsUtf8Exact(sjis, utf8)) {
        EXPECT_EQ(utf8, "kept") << "a refused text leaves the buffer as it was";
        return std::nullopt;
    }
    EXPECT_EQ(utf8.substr(0, 4), "kept");
    return utf8.substr(4);
}

TEST(AppendSjisAsUtf8Exact, AgreesWithTheConverterOnEveryCharacter)
{
    const std::string kana = "\x82\xA0";
    for (unsigned c = 0; c < 0x100; ++c) {
        const std::string one = kana + static_cast<char>(c) + kana;
        EXPECT_EQ(TableExact(one), ConverterExact(one)) << std::hex << c;
    }
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        for (unsigned trail = 0; trail < 0x100; ++trail) {
            const std::string pair = {static_cast<char>(lead), static_cast<char>(trail)};
            EXPECT_EQ(TableExact("a" + pair + "b"), ConverterExact("a" + pair + "b"))
                << std::hex << lead << " " << trail;
        }
    }
    const std::string texts[] = {"\x95\x5C\x83\x5C::<IMG SRC=\"a.jpg\">", "end\x81", "\xED\x40", "\x87\x40\xFA\x5C", "\xB1\xB2"};
    for (const std::string& text : texts)
        EXPECT_EQ(TableExact(text), ConverterExact(text)) << text;
    // Long ASCII runs go eight bytes at a time: a swapped control at any place of the run, or a
    // character after it, is still seen.
    for (std::size_t at = 0; at < 19; ++at) {
        for (const char odd : {'\x1A', '\x1C', '\x7F', '\x82'}) {
            std::string text = kana + std::string(19, 'x') + kana;
            text[kana.size() + at] = odd;
            EXPECT_EQ(TableExact(text), ConverterExact(text)) << at << " " << int(odd);
        }
    }
    EXPECT_EQ(TableExact("a\x1A\x1C\x7F"), "a\x1A\x1C\x7F");
    EXPECT_EQ(TableExact(""), "");
}

} // namespace
} // namespace qor

namespace qor {
namespace {

TEST(DecodeSjisToUtf8, GivesUtf8AndMarksBytesThatDoNotDecode)
{
    struct Case {
        const char* bytes;
        const char* utf8;
        bool undecodable;
    };
    const Case cases[] = {
        {"plain <b>", "plain <b>", false},
        {"\x95\x5C\x8E\xA6", "表示", false},
        {"\x82\xA0\x82", "あ\xEF\xBF\xBD", true},   // a lead byte at the end
        {"a\x85\x40z", "a\xEF\xBF\xBDz", true},     // an unassigned code
        {"\x82\"\x95\x5C", "\xEF\xBF\xBD\"\xE8\xA1\xA8", true},  // a lead byte before a quote
    };
    for (const Case& c : cases) {
        bool undecodable = !c.undecodable;
        EXPECT_EQ(DecodeSjisToUtf8(c.bytes, &undecodable), c.utf8) << c.utf8;
        EXPECT_EQ(undecodable, c.undecodable) << c.utf8;
    }
}

} // namespace
} // namespace qor
