// Replacing across the story: only the bytes of each match change, through
// the conversion that typing uses.
#include <gtest/gtest.h>

#include <string>

#include "encoding/utf16.h"
#include "search/story_replace.h"
#include "search/story_search.h"
#include "search_fixture.h"
#include "story/story_file.h"

namespace qor {
namespace {

using testing::SearchFixtureStory;
using testing::Sjis;

// Pages and links count from 1 in a FieldId (Message1 is pages[0]); the title uses page 0, and the
// third number is the link.
constexpr FieldId Title{FieldKind::Title, 0, 0};
constexpr FieldId Message1{FieldKind::Message, 1, 0};
constexpr FieldId Message2{FieldKind::Message, 2, 0};
constexpr FieldId Message3{FieldKind::Message, 3, 0};
constexpr FieldId Link1OfPage2{FieldKind::LinkText, 2, 1};

// Describes one ReplaceAll case: a pattern, its replacement and options, one changed field with
// its expected bytes, and the number of matches replaced across the whole story.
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

// Besides the one field checked, every field not named in result.replaced must keep its stored
// bytes.
TEST_P(ReplaceAllTest, ChangesOnlyTheBytesOfTheMatches)
{
    const ReplaceCase& c = GetParam();
    const Story before = SearchFixtureStory();
    // Pattern and replacement go from UTF-8 to UTF-16, the form in which TextSearch matches the
    // shown text.
    const ReplaceResult result = ReplaceAll(
            before, TextSearch(Utf16FromUtf8(c.pattern), c.options), Utf16FromUtf8(c.replacement));
    // A refused replacement would make ok() false; none of these cases is refused.
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(FieldBytes(result.story, c.field), c.fieldBytes);
    EXPECT_EQ(result.count(), c.count);
    // Every field that no match touched keeps its bytes.
    for (const FieldId& field : SearchedFields()) {
        // A field counts as touched if any Replacement in the result names it.
        const bool touched = std::any_of(result.replaced.begin(), result.replaced.end(),
                                         [&](const Replacement& r) { return r.match.field == field; });
        if (!touched) {
            EXPECT_EQ(FieldBytes(result.story, field), FieldBytes(before, field))
                    << "page " << field.page << " link " << field.link;
        }
    }
}

// Worked counts: 鍵 occurs in the title, message 2, link 1 of page 2 and message 3, so "plain_word"
// makes 4. Messages 1 and 2 each hold one stored "::", so removing "\n" makes 2. A line break in
// the replacement is stored as "::", whether typed or given as a regex "\n". 🔑 has no Shift_JIS
// form and is stored as a reference. In a regex replacement, \2 and $1 name groups, $$ gives "$",
// $& gives the whole match, and a full-width digit is no group. A plain replacement is taken
// literally.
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

// Messages with colons beside line breaks and characters stored as references:
// a plain search matches what the message box shows, and after a replacement
// the message reads as the shown text with the same replacement made in it.
struct ShownReplaceCase {
    const char* name;
    // The stored bytes of page 1's message before the replacement.
    std::string message;
    const char* pattern;
    const char* replacement;
    // The same message's stored bytes afterwards.
    std::string after;
    int count;
};

class ShownReplaceTest : public ::testing::TestWithParam<ShownReplaceCase> {};

// Each case is checked twice: against fixed stored bytes, and against the shown text with the same
// replacement made by hand.
TEST_P(ShownReplaceTest, MatchesCharactersAndWritesTheColonsBesideEachReplacement)
{
    const ShownReplaceCase& c = GetParam();
    // Page 1's message, that is pages[0].
    constexpr FieldId message{FieldKind::Message, 1, 0};
    Story before;
    before.pages[0].message = c.message;
    const std::u16string pattern = Utf16FromUtf8(c.pattern);
    const std::u16string replacement = Utf16FromUtf8(c.replacement);
    // Empty options give a plain search and a literal replacement.
    const ReplaceResult result = ReplaceAll(before, TextSearch(pattern, {}), replacement);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(FieldBytes(result.story, message), c.after);
    EXPECT_EQ(result.count(), c.count);
    // The shown text with the replacement made in it, by hand.
    std::u16string expected = ShownText(before, message);
    // The search goes on after the inserted replacement, so a replacement that holds the pattern
    // is not matched again.
    for (std::size_t at = expected.find(pattern); at != std::u16string::npos;
         at = expected.find(pattern, at + replacement.size()))
        expected.replace(at, pattern.size(), replacement);
    // The result's shown text must equal the hand-made one, so the stored colons and references
    // read back as intended.
    EXPECT_EQ(ShownText(result.story, message), expected);
}

TEST(ReplaceAll, FindsAndReplacesCharactersKeptAsReferencesInTitlesAndLinkTexts)
{
    Story before;
    before.title = "Caf&#233; &#8212; ok";
    before.pages[4].links[2].text = "M&#252;ller&#58;";  // a colon in a link text is what it was typed as
    // The title's references read as é and —, so the shown text matches a typed "Café — ok".
    EXPECT_EQ(FindInStory(before, TextSearch(Utf16FromUtf8("Café — ok"), {})).size(), 1u);
    // The colon reference in a link text stays as typed, so only the literal "&#58;" finds it.
    EXPECT_EQ(FindInStory(before, TextSearch(Utf16FromUtf8("Müller&#58;"), {})).size(), 1u);
    // Only the title holds é; the other reference in it is left as it was.
    const ReplaceResult result = ReplaceAll(before, TextSearch(Utf16FromUtf8("é"), {}), Utf16FromUtf8("e"));
    ASSERT_EQ(result.count(), 1);
    EXPECT_EQ(result.story.title, "Cafe &#8212; ok");
    const ReplaceResult umlaut = ReplaceAll(before, TextSearch(Utf16FromUtf8("ü"), {}), Utf16FromUtf8("ue"));
    EXPECT_EQ(umlaut.story.pages[4].links[2].text, "Mueller&#58;");
}

// Worked cases: &#12354; names a character Shift_JIS holds, so it is text as typed. A search for あ
// finds nothing there, while the literal reference is found and becomes the stored character. A
// colon beside a replacement and next to a line break is written as &#58;, so "Note: x" with " x"
// replaced by "\n" gives "Note&#58;::", because a stored ":::" reads as a line break first. The
// ":::" in "a:::b" is rewritten only when the match touches it.
INSTANTIATE_TEST_SUITE_P(
        Cases, ShownReplaceTest,
        ::testing::Values(
                ShownReplaceCase{"accent", "Caf&#233; M&#252;ller", "é", "e", "Cafe M&#252;ller", 1},
                ShownReplaceCase{"word_with_accent", "Caf&#233; au lait", "Café", "Bar", "Bar au lait", 1},
                ShownReplaceCase{"into_an_accent", "Muller", "u", "ü", "M&#252;ller", 1},
                ShownReplaceCase{"emoji", "a&#128512;b", "😀", ":)", "a:)b", 1},
                // A reference typed for a character Shift_JIS holds is text as typed.
                ShownReplaceCase{"typed_reference", "&#12354;", "あ", "い", "&#12354;", 0},
                ShownReplaceCase{"typed_reference_as_text", "&#12354;", "&#12354;", "あ", "\x82\xA0", 1},
                ShownReplaceCase{"colon_found_as_shown", "He said&#58;::hello", ":", ".", "He said.::hello", 1},
                ShownReplaceCase{"line_break_away_from_a_colon", "He said&#58;::hello", "\n", " ", "He said: hello", 1},
                ShownReplaceCase{"colon_put_beside_a_colon", "He said&#58;::hello", "said", "said:",
                                 "He said&#58;&#58;::hello", 1},
                ShownReplaceCase{"line_break_put_beside_a_colon", "Note: x", " x", "\n", "Note&#58;::", 1},
                ShownReplaceCase{"word_between_colon_and_line_break", "a&#58;::b", "\n", "c\n", "a:c::b", 1},
                ShownReplaceCase{"older_form_beside_a_match", "a:::b", "b", "c", "a::&#58;c", 1},
                ShownReplaceCase{"older_form_away_from_a_match", "a:::bx", "x", "y", "a:::by", 1},
                ShownReplaceCase{"colons_replaced_one_by_one", "std&#58;&#58;string", ":", "-", "std--string", 2}),
        [](const auto& info) { return std::string(info.param.name); });

TEST(ReplaceAll, KeepsTheNecFormOfATwinCharacterBesideAReplacement)
{
    // ED 40 would come back as FA 5C if the field were decoded and encoded whole.
    const Story before = SearchFixtureStory();
    // と occurs once, in message 3 right after the twin character.
    const ReplaceResult result = ReplaceAll(before, TextSearch(Utf16FromUtf8("と"), {}), Utf16FromUtf8("も"));
    ASSERT_EQ(result.count(), 1);
    EXPECT_EQ(FieldBytes(result.story, Message3), "\xED\x40" + Sjis("も鍵"));
    Story expected = before;
    expected.pages[2].message = "\xED\x40" + Sjis("も鍵");
    // Comparing the whole written stories shows that nothing else in the file changed.
    EXPECT_EQ(WriteStory(result.story), WriteStory(expected));
}

// A title or link text cannot hold a line break, so a replacement that would put one there is
// refused for the whole story.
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
    // A CR LF in the replacement and a regex "\n" are both taken as line breaks.
    for (const Refusal& r : refusals) {
        const ReplaceResult result =
                ReplaceAll(before, TextSearch(Utf16FromUtf8(r.pattern), r.options), Utf16FromUtf8(r.replacement));
        // The refused field is reported, nothing counts as replaced, and the returned story equals
        // the input.
        EXPECT_FALSE(result.ok()) << r.pattern;
        EXPECT_EQ(result.refusedField, r.refused) << r.pattern;
        EXPECT_EQ(result.count(), 0);
        EXPECT_EQ(result.story, before);
    }
}

// ReplaceOne changes a single match picked from an earlier FindInStory.
TEST(ReplaceOne, ReplacesOnlyTheChosenMatch)
{
    const Story before = SearchFixtureStory();
    // Ignoring case and width, abc matches ABC, abc, ＡＢＣ and ａｂｃ in that order, so matches[2] is
    // ＡＢＣ.
    const TextSearch search(std::u16string(u"abc"), {.ignoreCase = true, .ignoreWidth = true});
    const std::vector<TextMatch> matches = FindInStory(before, search);
    ASSERT_EQ(matches.size(), 4u);
    const ReplaceResult result = ReplaceOne(before, search, std::u16string(u"x"), matches[2]);
    ASSERT_EQ(result.count(), 1);
    EXPECT_EQ(FieldBytes(result.story, Message2), Sjis("赤い鍵::を拾った。ABC abc x ａｂｃ カタカナ ｶﾞ"));

    // A match that is no longer there (the text changed since the search) replaces nothing.
    TextMatch moved = matches[2];
    // Shifted one character on, the match no longer lines up with text the search finds there, so
    // nothing is replaced.
    moved.start += 1;
    EXPECT_EQ(ReplaceOne(before, search, std::u16string(u"x"), moved).count(), 0);
}

} // namespace
} // namespace qor
