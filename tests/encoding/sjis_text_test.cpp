// Shift_JIS at the widgets' edge: round trips, and characters without a
// Shift_JIS form kept as character references.
#include <gtest/gtest.h>

#include "encoding/sjis_text.h"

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
