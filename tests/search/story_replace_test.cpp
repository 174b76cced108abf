// Replacing across the story: only the bytes of each match change, through
// the conversion that typing uses.
#include <gtest/gtest.h>

#include <string>

#include "encoding/utf16.h"
#include "search/story_replace.h"
#include "search_fixture.h"
#include "story/story_file.h"

namespace qor {
namespace {

using testing::SearchFixtureStory;
using testing::Sjis;

constexpr FieldId Title{FieldKind::Title, 0, 0};
constexpr FieldId Message1{FieldKind::Message, 1, 0};
constexpr FieldId Message2{FieldKind::Message, 2, 0};
constexpr FieldId Message3{FieldKind::Message, 3, 0};
constexpr FieldId Link1OfPage2{FieldKind::LinkText, 2, 1};

struct ReplaceCase {
    const char* name;
    const char* pattern;
    const char* replacement;
    SearchOptions options;
    FieldId field;           // a field the replacement changes
    std::string fieldBytes;  // its bytes afterwards
    int count;
};

class ReplaceAllTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllTest, ChangesOnlyTheBytesOfTheMatches)
{
    const ReplaceCase& c = GetParam();
    const Story before = SearchFixtureStory();
    const ReplaceResult result = ReplaceAll(
            before, TextSearch(Utf16FromUtf8(c.pattern), c.options), Utf16FromUtf8(c.replacement));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(FieldBytes(result.story, c.field), c.fieldBytes);
    EXPECT_EQ(result.count(), c.count);
    // Every field that no match touched keeps its bytes.
    for (const FieldId& field : SearchedFields()) {
        const bool touched = std::any_of(result.replaced.begin(), result.replaced.end(),
                                         [&](const Replacement& r) { return r.match.field == field; });
        if (!touched) {
            EXPECT_EQ(FieldBytes(result.story, field), FieldBytes(before, field))
                    << "page " << field.page << " link " << field.link;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
        Cases, ReplaceAllTest,
        ::testing::Values(
                ReplaceCase{"plain_word", "鍵", "錠", {}, Message2, Sjis("赤い錠::を拾った。ABC abc ＡＢＣ ａｂｃ カタカナ ｶﾞ"), 4},
                ReplaceCase{"backslash_leaves_trail_bytes", "\\", "/", {}, Message1,
                            "\x83\x5C\x95\x5C\x94\x5C\x8F\x5C\x83\x7C::a/b|c", 1},
                ReplaceCase{"bar_leaves_trail_bytes", "|", "!", {}, Message1,
                            "\x83\x5C\x95\x5C\x94\x5C\x8F\x5C\x83\x7C::a\\b!c", 1},
                ReplaceCase{"line_break_removed", "\n", "", {}, Message1, "\x83\x5C\x95\x5C\x94\x5C\x8F\x5C\x83\x7C" "a\\b|c", 2},
                ReplaceCase{"line_break_put_into_a_message", "赤い", "赤\nい", {}, Message2,
                            Sjis("赤::い鍵::を拾った。ABC abc ＡＢＣ ａｂｃ カタカナ ｶﾞ"), 1},
                ReplaceCase{"regex_line_break_escape", "を拾", "\\nを拾", {.regex = true}, Message2,
                            Sjis("赤い鍵::::を拾った。ABC abc ＡＢＣ ａｂｃ カタカナ ｶﾞ"), 1},
                ReplaceCase{"outside_shift_jis_becomes_a_reference", "錠|鍵", "🔑", {.regex = true}, Message3,
                            "\xED\x40" + Sjis("と&#128273;"), 4},
                ReplaceCase{"regex_groups", "(赤)い(鍵)", "\\2と$1$$", {.regex = true}, Message2,
                            Sjis("鍵と赤$::を拾った。ABC abc ＡＢＣ ａｂｃ カタカナ ｶﾞ"), 1},
                ReplaceCase{"regex_group_across_a_line_break", "鍵(\\n)を", "$&$1", {.regex = true}, Message2,
                            Sjis("赤い鍵::を::拾った。ABC abc ＡＢＣ ａｂｃ カタカナ ｶﾞ"), 1},
                ReplaceCase{"full_width_digit_is_no_group", "赤い", "$１", {.regex = true}, Message2,
                            Sjis("$１鍵::を拾った。ABC abc ＡＢＣ ａｂｃ カタカナ ｶﾞ"), 1},
                ReplaceCase{"plain_replacement_is_literal", "ABC", "$1\\n", {}, Message2,
                            Sjis("赤い鍵::を拾った。$1\\n abc ＡＢＣ ａｂｃ カタカナ ｶﾞ"), 1},
                ReplaceCase{"width_folded_match_replaces_the_original_characters", "ガ", "バ", {.ignoreWidth = true},
                            Message2, Sjis("赤い鍵::を拾った。ABC abc ＡＢＣ ａｂｃ カタカナ バ"), 1},
                ReplaceCase{"width_folded_group_keeps_the_original_text", "(ａ)bc", "[$1]",
                            {.regex = true, .ignoreWidth = true}, Message2,
                            Sjis("赤い鍵::を拾った。ABC [a] ＡＢＣ [ａ] カタカナ ｶﾞ"), 2},
                ReplaceCase{"nothing_matches", "扉", "戸", {}, Message1, "\x83\x5C\x95\x5C\x94\x5C\x8F\x5C\x83\x7C::a\\b|c",
                            0}),
        [](const auto& info) { return std::string(info.param.name); });

TEST(ReplaceAll, KeepsTheNecFormOfATwinCharacterBesideAReplacement)
{
    // ED 40 would come back as FA 5C if the field were decoded and encoded whole.
    const Story before = SearchFixtureStory();
    const ReplaceResult result = ReplaceAll(before, TextSearch(Utf16FromUtf8("と"), {}), Utf16FromUtf8("も"));
    ASSERT_EQ(result.count(), 1);
    EXPECT_EQ(FieldBytes(result.story, Message3), "\xED\x40" + Sjis("も鍵"));
    Story expected = before;
    expected.pages[2].message = "\xED\x40" + Sjis("も鍵");
    EXPECT_EQ(WriteStory(result.story), WriteStory(expected));
}

TEST(ReplaceAll, RefusesALineBreakInATitleOrLinkTextAndChangesNothing)
{
    const Story before = SearchFixtureStory();
    struct Refusal {
        const char* pattern;
        const char* replacement;
        SearchOptions options;
        FieldId refused;
    } refusals[] = {
            {"鍵", "鍵\n", {}, Title},
            {"を使", "を\r\n使", {}, Link1OfPage2},
            {"(を)(使)", "$1\\n$2", {.regex = true}, Link1OfPage2},
    };
    for (const Refusal& r : refusals) {
        const ReplaceResult result =
                ReplaceAll(before, TextSearch(Utf16FromUtf8(r.pattern), r.options), Utf16FromUtf8(r.replacement));
        EXPECT_FALSE(result.ok()) << r.pattern;
        EXPECT_EQ(result.refusedField, r.refused) << r.pattern;
        EXPECT_EQ(result.count(), 0);
        EXPECT_EQ(result.story, before);
    }
}

TEST(ReplaceOne, ReplacesOnlyTheChosenMatch)
{
    const Story before = SearchFixtureStory();
    const TextSearch search(std::u16string(u"abc"), {.ignoreCase = true, .ignoreWidth = true});
    const std::vector<TextMatch> matches = FindInStory(before, search);
    ASSERT_EQ(matches.size(), 4u);
    const ReplaceResult result = ReplaceOne(before, search, std::u16string(u"x"), matches[2]);
    ASSERT_EQ(result.count(), 1);
    EXPECT_EQ(FieldBytes(result.story, Message2), Sjis("赤い鍵::を拾った。ABC abc x ａｂｃ カタカナ ｶﾞ"));

    // A match that is no longer there (the text changed since the search) replaces nothing.
    TextMatch moved = matches[2];
    moved.start += 1;
    EXPECT_EQ(ReplaceOne(before, search, std::u16string(u"x"), moved).count(), 0);
}

} // namespace
} // namespace qor
