// Finding across the story: on characters of the shown text, never on bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoding/utf16.h"
#include "search/story_replace.h"
#include "search/story_search.h"
#include "search/width_folding.h"
#include "search_fixture.h"

namespace qor {
namespace {

using testing::SearchFixtureStory;

// "2:message:1:赤い鍵": page, field, line and the matched text.
std::vector<std::string> Found(const Story& story, const std::u16string& pattern, SearchOptions options)
{
    // Each match becomes "page:field:line:text", with the text cut from the shown text by start
    // and length in UTF-16 units, so a stored "::" appears as "\n".
    const TextSearch search(pattern, options);
    // An invalid search prints its error text, but the lookup still runs.
    EXPECT_TRUE(search.isValid()) << search.errorText();
    std::vector<std::string> found;
    for (const TextMatch& m : FindInStory(story, search)) {
        const std::u16string matched = ShownText(story, m.field).substr(m.start, m.length);
        found.push_back(std::to_string(m.field.page) + ":" + FieldKey(m.field) + ":" + std::to_string(m.line) + ":"
                        + Utf8FromUtf16(matched));
    }
    return found;
}

// Describes one search case: a pattern, options, and the expected "page:field:line:text" strings
// in order.
struct FindCase {
    const char* name;
    const char* pattern;
    SearchOptions options;
    std::vector<std::string> expected;
};

class FindInStoryTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindInStoryTest, FindsTheseMatches)
{
    EXPECT_EQ(Found(SearchFixtureStory(), Utf16FromUtf8(GetParam().pattern), GetParam().options),
              GetParam().expected);
}

// Option sets shared by the cases; each flag left out is off.
constexpr SearchOptions Plain{};
constexpr SearchOptions Regex{.regex = true};
constexpr SearchOptions AnyCase{.ignoreCase = true};
constexpr SearchOptions AnyWidth{.ignoreWidth = true};
constexpr SearchOptions AnyCaseOrWidth{.ignoreCase = true, .ignoreWidth = true};

INSTANTIATE_TEST_SUITE_P(
        Cases, FindInStoryTest,
        ::testing::Values(
                FindCase{"plain_in_title_message_and_link", "鍵", Plain,
                         {"0:title:1:鍵", "2:message:1:鍵", "2:link1:1:鍵", "3:message:1:鍵"}},
                FindCase{"backslash_not_in_trail_bytes", "\\", Plain, {"1:message:2:\\"}},
                FindCase{"bar_not_in_trail_bytes", "|", Plain, {"1:message:2:|"}},
                FindCase{"regex_backslash_not_in_trail_bytes", "\\\\|\\|", Regex,
                         {"1:message:2:\\", "1:message:2:|"}},
                FindCase{"so_finds_only_so", "ソ", Plain, {"1:message:1:ソ"}},
                FindCase{"trail_0x7c_character", "ポ", Plain, {"1:message:1:ポ"}},
                FindCase{"across_a_line_break", "い鍵\nを", Plain, {"2:message:1:い鍵\nを"}},
                FindCase{"line_break_typed_as_cr_lf", "ポ\r\na", Plain, {"1:message:1:ポ\na"}},
                FindCase{"regex_line_end_in_a_message", "鍵$", Regex, {"2:message:1:鍵", "3:message:1:鍵"}},
                FindCase{"regex_line_start", "^を\\S", Regex, {"2:message:2:を拾"}},
                FindCase{"regex_class_of_trail_byte_characters", "[表能十]+", Regex, {"1:message:1:表能十"}},
                FindCase{"case_sensitive", "abc", Plain, {"2:message:2:abc"}},
                FindCase{"case_insensitive_ascii", "abc", AnyCase, {"2:message:2:ABC", "2:message:2:abc"}},
                FindCase{"case_insensitive_full_width", "ａｂｃ", AnyCase, {"2:message:2:ＡＢＣ", "2:message:2:ａｂｃ"}},
                FindCase{"regex_case_insensitive", "A.C", {.regex = true, .ignoreCase = true},
                         {"2:message:2:ABC", "2:message:2:abc"}},
                FindCase{"width_sensitive_by_default", "ｶﾀｶﾅ", Plain, {"2:link3:1:ｶﾀｶﾅ"}},
                FindCase{"full_width_finds_half_width", "ＡＢＣ", AnyWidth, {"2:message:2:ABC", "2:message:2:ＡＢＣ"}},
                FindCase{"half_width_kana_finds_full_width", "ｶﾀｶﾅ", AnyWidth,
                         {"2:message:2:カタカナ", "2:link3:1:ｶﾀｶﾅ"}},
                FindCase{"voiced_mark_joins_its_kana", "ガ", AnyWidth, {"2:message:2:ｶﾞ"}},
                FindCase{"width_and_case", "abc", AnyCaseOrWidth,
                         {"2:message:2:ABC", "2:message:2:abc", "2:message:2:ＡＢＣ", "2:message:2:ａｂｃ"}},
                FindCase{"regex_over_folded_text", "ｶ.ｶ", {.regex = true, .ignoreWidth = true},
                         {"2:message:2:カタカ", "2:link3:1:ｶﾀｶ"}},
                FindCase{"nothing", "扉", Plain, {}}),
        [](const auto& info) { return std::string(info.param.name); });

// An empty pattern and an unclosed group are both reported through problem().
TEST(TextSearch, RefusesAnEmptyPatternAndABadRegularExpression)
{
    const TextSearch empty(u"", {});
    EXPECT_EQ(empty.problem(), TextSearch::Problem::EmptyPattern);
    const TextSearch bad(std::u16string(u"(ab"), Regex);
    EXPECT_EQ(bad.problem(), TextSearch::Problem::BadRegex);
    EXPECT_TRUE(bad.errorText().starts_with("bad regular expression: ")) << bad.errorText();
    // An invalid search finds nothing rather than throwing.
    EXPECT_TRUE(FindInStory(SearchFixtureStory(), bad).empty());
}

// With width folding, full-width parentheses fold to "(" and ")" but stay literal characters, not
// a group, so "（x）" finds "(x)" and not the lone x after it.
TEST(TextSearch, FullWidthPunctuationStaysPlainInAFoldedRegularExpression)
{
    Story story;
    story.pages[0].message = testing::Sjis("(x) x");
    EXPECT_EQ(Found(story, Utf16FromUtf8("（x）"), {.regex = true, .ignoreWidth = true}),
              std::vector<std::string>{"1:message:1:(x)"});
}

// Stored "::" pairs read left to right as line breaks, so ":::" shows "\n:" and "::::" shows two
// breaks; CR LF shows as one break, and a lone trailing colon stays.
TEST(ShownText, MessageShowsStoredLineBreaksAsTheMessageBoxDoes)
{
    Story story;
    story.pages[0].message = ":::a::::b\r\nc:";
    std::vector<std::uint32_t> starts;
    const FieldId message{FieldKind::Message, 1, 0};
    EXPECT_EQ(ShownText(story, message), std::u16string(u"\n:a\n\nb\nc:"));
    EXPECT_EQ(ShownText(story, message, starts), std::u16string(u"\n:a\n\nb\nc:"));
    // starts gives the stored byte offset of each shown unit, plus the stored length at the end:
    // ":" at shown 1 starts at byte 2, "b" at byte 8, and the final 13 is the length of the stored
    // text.
    EXPECT_EQ(starts, (std::vector<std::uint32_t>{0, 2, 3, 4, 6, 8, 9, 11, 12, 13}));
}

TEST(FoldedText, MapsFoldedRangesBackToWholeOriginalCharacters)
{
    // ｶﾞ (two units) folds to ガ (one); ㈱ (one) folds to "(株)" (three).
    const FoldedText folded(Utf16FromUtf8("aｶﾞb㈱c"));
    EXPECT_EQ(folded.text(), Utf16FromUtf8("aガb(株)c"));
    EXPECT_EQ(folded.originalStart(1), 1);
    // ガ at folded 1 covers original units 1 to 3, both units of ｶﾞ.
    EXPECT_EQ(folded.originalEnd(1, 2), 3);
    // b at folded 2 is original 3, just after ｶﾞ.
    EXPECT_EQ(folded.originalStart(2), 3);
    EXPECT_EQ(folded.originalStart(4), 4);  // "株" inside what ㈱ became takes the whole ㈱
    EXPECT_EQ(folded.originalEnd(4, 5), 5);
    // Once "(株)" ends, c at folded 6 lies at original 5.
    EXPECT_EQ(folded.originalStart(6), 5);
    EXPECT_EQ(folded.originalStart(7), 6);  // the end
}

// The match starts at 21 because "first line\n" is 11 units and ten digits follow. Its length of 5
// takes in the line break, which is shown as ↵, so "after" comes from the next line.
TEST(ContextOf, CutsAtTheLineAndShowsLineBreaksInTheMatch)
{
    const std::u16string shown = Utf16FromUtf8("first line\n0123456789鍵abc\nlast");
    const TextMatch match{{FieldKind::Message, 1, 0}, 21, 5, 2};
    const MatchContext context = ContextOf(shown, match, 4);
    EXPECT_EQ(context.before, std::u16string(u"6789"));
    EXPECT_EQ(context.match, Utf16FromUtf8("鍵abc↵"));
    EXPECT_EQ(context.after, std::u16string(u"last"));
    // Ten characters stood before the match on its line, more than the width of 4, so that side is
    // cut; "last" is exactly 4 long and is kept whole.
    EXPECT_TRUE(context.cutBefore);
    EXPECT_FALSE(context.cutAfter);
}

// What the context is by definition: the whole line around the match, cut to
// `width` characters on each side. ContextOf looks only near the match.
MatchContext WholeLineContext(const std::u16string& shown, const TextMatch& match, std::ptrdiff_t width)
{
    const std::ptrdiff_t end = match.start + match.length;
    // The line starts just past the last break before the match, or at 0.
    const std::size_t lastBreak = shown.substr(0, match.start).rfind(u'\n');
    const std::ptrdiff_t lineStart = lastBreak == std::u16string::npos ? 0 : static_cast<std::ptrdiff_t>(lastBreak) + 1;
    // The line ends at the first break at or after the match's end, or at the end of the text.
    const std::size_t nextBreak = shown.find(u'\n', end);
    const std::ptrdiff_t lineEnd = nextBreak == std::u16string::npos ? std::ssize(shown) : static_cast<std::ptrdiff_t>(nextBreak);
    MatchContext context;
    // A side is cut only when its line holds more than width characters there; exactly width
    // characters are kept whole.
    context.cutBefore = match.start - lineStart > width;
    context.cutAfter = lineEnd - end > width;
    const std::ptrdiff_t from = context.cutBefore ? match.start - width : lineStart;
    const std::ptrdiff_t to = context.cutAfter ? end + width : lineEnd;
    context.before = shown.substr(from, match.start - from);
    context.after = shown.substr(end, to - end);
    return context;
}

TEST(ContextOf, IsTheLineAroundTheMatchWhereverTheLineBreaksStand)
{
    // Line breaks at, just inside and just outside the width on either side.
    const std::u16string texts[] = {
        std::u16string(u"abcdefghijKEYklmnopqrst"),
        std::u16string(u"abcdef\nhijKEYklm\nopqrst"),
        std::u16string(u"\nbcdefghijKEYklmnopqrs\n"),
        std::u16string(u"a\ncdefghijKEYklmnopqr\nt"),
        std::u16string(u"KEY"),
        std::u16string(u"\nKEY\n"),
    };
    for (const std::u16string& text : texts) {
        const auto at = static_cast<std::ptrdiff_t>(text.find(u"KEY"));
        const TextMatch match{{FieldKind::Message, 1, 0}, at, 3, 1};
        // Widths from 0 to 12 reach past both line ends in each text, so every placement of the
        // breaks is met.
        for (std::ptrdiff_t width = 0; width <= 12; ++width) {
            const MatchContext expected = WholeLineContext(text, match, width);
            const MatchContext context = ContextOf(text, match, width);
            EXPECT_EQ(context.before, expected.before) << Utf8FromUtf16(text) << " width " << width;
            EXPECT_EQ(context.after, expected.after) << Utf8FromUtf16(text) << " width " << width;
            EXPECT_EQ(context.cutBefore, expected.cutBefore) << Utf8FromUtf16(text) << " width " << width;
            EXPECT_EQ(context.cutAfter, expected.cutAfter) << Utf8FromUtf16(text) << " width " << width;
        }
    }
}

// Matches one after another on one line: each found once, in order, the
// search going on from the end of the last, one whole character past an empty
// match (a surrogate pair is never split).
TEST(TextSearch, MatchesFollowOneAnotherAndEmptyOnesStepOverWholeCharacters)
{
    // Starts are in UTF-16 units. For "x*" on a😀b, empty matches fall at 0 and 1, then one whole
    // pair further on at 3, then at the end, 4. For "X?" on aXa, the matches are empty at 0, X at
    // 1, empty at 2 after it, and empty at 3.
    const struct {
        const char* name;
        std::u16string text;
        std::u16string pattern;
        SearchOptions options;
        std::vector<std::ptrdiff_t> starts;
    } cases[] = {
        {"empty matches around a pair", u"a\U0001F600b", u"x*", {.regex = true}, {0, 1, 3, 4}},
        {"a pair matched whole", u"\U0001F600\U0001F600a\U0001F600", u"\U0001F600", {}, {0, 2, 5}},
        {"a pair by a class", u"a\U0001F600\U0001F600", u"[^a]", {.regex = true}, {1, 3}},
        {"empty and not", u"aXa", u"X?", {.regex = true}, {0, 1, 2, 3}},
        {"folded widths", u"ｱｲｱｲ", u"アイ", {.ignoreWidth = true}, {0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::ptrdiff_t> starts;
        const TextSearch search(c.pattern, c.options);
        ASSERT_TRUE(search.isValid());
        // The callback runs once per match, in order, with the match's start, its length and its
        // groups.
        EXPECT_TRUE(search.forEachMatch(c.text, [&](std::ptrdiff_t start, std::ptrdiff_t, const TextSearch::Groups&) {
            starts.push_back(start);
        }));
        EXPECT_EQ(starts, c.starts);
    }

    // A line of 30,000 matches: every one of them, the last at the end.
    std::u16string line;
    for (int i = 0; i < 30000; ++i)
        line += u"ab ";
    const std::vector<TextMatch> found = FindInText(line, {FieldKind::Message, 1, 0}, TextSearch(u"ab", {}));
    ASSERT_EQ(found.size(), 30000u);
    EXPECT_EQ(found.back().start, 3 * 29999);
    EXPECT_EQ(found.back().line, 1);
}

TEST(TextSearch, ARegularExpressionTheEngineGivesUpOnIsReportedNotTakenForNoMatch)
{
    // A nested repeat on a long run that does not end the line backtracks without end.
    Story story;
    // pages[2] is page 3, both in the FieldId and in the error message.
    story.pages[2].message = "ok::" + std::string(40, 'a') + "!";
    // With 40 'a's and a "!" before the end, (a+)+$ cannot match, and the ways of splitting the
    // run that it tries grow exponentially.
    const TextSearch search(std::u16string(u"(a+)+$"), {.regex = true});
    ASSERT_TRUE(search.isValid());
    try {
        // Running past the engine's step limit throws SearchLimitError naming the field, rather
        // than returning no match.
        FindInStory(story, search);
        ADD_FAILURE() << "no error";
    } catch (const SearchLimitError& e) {
        EXPECT_EQ(e.field(), (FieldId{FieldKind::Message, 3, 0}));
        // rfind from position 0 checks only whether the message starts with this text.
        EXPECT_EQ(std::string(e.what()).rfind("the regular expression took more steps than the matching engine "
                                              "allows in the message of page 3",
                                              0),
                  0u)
                << e.what();
    }
    // ReplaceAll passes the same error on instead of replacing nothing.
    EXPECT_THROW(ReplaceAll(story, search, std::u16string(u"x")), SearchLimitError);
    // The same pattern on a short text is answered.
    story.pages[2].message = "aaa!";
    EXPECT_TRUE(FindInStory(story, search).empty());
}

} // namespace
} // namespace qor
