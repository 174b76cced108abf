// Characters beyond Shift_JIS: stored as references, shown and typed as
// themselves, and the bytes of a text nobody changed kept exactly.
#include <gtest/gtest.h>

#include "encoding/shown_text.h"
#include "encoding/sjis_text.h"

namespace qor {
namespace {

struct CharacterCase {
    const char* name;
    const char* typed;  // UTF-8
    std::string stored;
    const char* shown;  // UTF-8: what the text reads as afterwards
};

class ShownTextTest : public ::testing::TestWithParam<CharacterCase> {};

TEST_P(ShownTextTest, ATypedCharacterIsStoredAndShownAgain)
{
    const CharacterCase& c = GetParam();
    EXPECT_EQ(EncodeSjis(QString::fromUtf8(c.typed)), c.stored);
    EXPECT_EQ(DecodeSjis(c.stored), QString::fromUtf8(c.shown));
    EXPECT_EQ(DecodeSjisShownToUtf8(c.stored), c.shown);
    // The bytes of what is shown are the bytes it was read from.
    EXPECT_EQ(EncodeSjis(DecodeSjis(c.stored)), c.stored);
    std::string utf8 = DecodeSjisToUtf8(c.stored);
    DecodeReferences(utf8);
    EXPECT_EQ(utf8, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
        Cases, ShownTextTest,
        ::testing::Values(
                CharacterCase{"ascii", "Go north", "Go north", "Go north"},
                CharacterCase{"kana", "あア", "\x82\xA0\x83\x41", "あア"},
                CharacterCase{"jis_symbols", "※〒", "\x81\xA6\x81\xA7", "※〒"},
                CharacterCase{"latin1", "Café Müller", "Caf&#233; M&#252;ller", "Café Müller"},
                CharacterCase{"emoji", "x😀y", "x&#128512;y", "x😀y"},
                // An English author's punctuation keeps its code points: their
                // Shift_JIS look-alikes would read back as other characters.
                CharacterCase{"english_punctuation", "—£¢¬−", "&#8212;&#163;&#162;&#172;&#8722;", "—£¢¬−"},
                // What Linux input methods type for ～ and ∥ is stored as those.
                CharacterCase{"wave_dash", "〜‖", "\x81\x60\x81\x61", "～∥"},
                // References typed by hand that the writer would not write stay as typed.
                CharacterCase{"reference_for_kana", "&#12354;", "&#12354;", "&#12354;"},
                CharacterCase{"leading_zero", "&#0233;", "&#0233;", "&#0233;"},
                CharacterCase{"hexadecimal", "&#xE9;", "&#xE9;", "&#xE9;"},
                CharacterCase{"surrogate", "&#55357;", "&#55357;", "&#55357;"},
                CharacterCase{"beyond_unicode", "&#1114112;", "&#1114112;", "&#1114112;"},
                CharacterCase{"unfinished", "&#233", "&#233", "&#233"},
                CharacterCase{"named", "&eacute;", "&eacute;", "&eacute;"},
                CharacterCase{"colon", "&#58;", "&#58;", "&#58;"},
                CharacterCase{"between_kana", "あéあ", "\x82\xA0&#233;\x82\xA0", "あéあ"}),
        [](const auto& info) { return std::string(info.param.name); });

TEST(ShownText, TellsWhereEachCharacterStarts)
{
    std::vector<std::uint32_t> starts;
    const std::u16string text = DecodeSjisShown("a&#233;\x95\x5C&#128512;&#12354;", starts);
    EXPECT_EQ(text, u"aé表😀&#12354;");
    // a, é from its "&", 表, both halves of the emoji from its "&", then "&#12354;" as written.
    const std::vector<std::uint32_t> expected = {0, 1, 7, 9, 9, 18, 19, 20, 21, 22, 23, 24, 25, 26};
    EXPECT_EQ(starts, expected);
}

TEST(ShownText, FindsTheFirstCharacterKeptAsAReference)
{
    EXPECT_EQ(FirstCharacterWithoutForm(u"あいう"), 0u);
    EXPECT_EQ(FirstCharacterWithoutForm(u"〜caf\u00E9 \u2014"), 0xE9u);
    EXPECT_EQ(FirstCharacterWithoutForm(u"x😀"), 0x1F600u);
}

} // namespace
} // namespace qor
