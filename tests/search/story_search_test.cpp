// Finding across the story: on characters of the shown text, never on bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/story_replace.h"
#include "search/story_search.h"
#include "search/width_folding.h"
#include "search_fixture.h"

namespace qor {
namespace {

using testing::SearchFixtureStory;

// "2:message:1:赤い鍵": page, field, line and the matched text.
std::vector<std::string> Found(const Story& story, const QString& pattern, SearchOptions options)
{
    const TextSearch search(pattern, options);
    EXPECT_TRUE(search.isValid()) << search.errorText().toStdString();
    std::vector<std::string> found;
    for (const TextMatch& m : FindInStory(story, search)) {
        const QString matched = ShownText(story, m.field).mid(m.start, m.length);
        found.push_back(std::to_string(m.field.page) + ":" + FieldKey(m.field) + ":" + std::to_string(m.line) + ":"
                        + matched.toStdString());
    }
    return found;
}

struct FindCase {
    const char* name;
    const char* pattern;
    SearchOptions options;
    std::vector<std::string> expected;
};

class FindInStoryTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindInStoryTest, FindsTheseMatches)
{
    EXPECT_EQ(Found(SearchFixtureStory(), QString::fromUtf8(GetParam().pattern), GetParam().options),
              GetParam().expected);
}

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

TEST(TextSearch, RefusesAnEmptyPatternAndABadRegularExpression)
{
    const TextSearch empty(QString(), {});
    EXPECT_EQ(empty.problem(), TextSearch::Problem::EmptyPattern);
    const TextSearch bad(QStringLiteral("(ab"), Regex);
    EXPECT_EQ(bad.problem(), TextSearch::Problem::BadRegex);
    EXPECT_TRUE(bad.errorText().startsWith(QStringLiteral("bad regular expression: "))) << bad.errorText().toStdString();
    EXPECT_TRUE(FindInStory(SearchFixtureStory(), bad).empty());
}

TEST(TextSearch, FullWidthPunctuationStaysPlainInAFoldedRegularExpression)
{
    Story story;
    story.pages[0].message = testing::Sjis("(x) x");
    EXPECT_EQ(Found(story, QString::fromUtf8("（x）"), {.regex = true, .ignoreWidth = true}),
              std::vector<std::string>{"1:message:1:(x)"});
}

TEST(ShownText, MessageShowsStoredLineBreaksAsTheMessageBoxDoes)
{
    Story story;
    story.pages[0].message = ":::a::::b\r\nc:";
    std::vector<std::uint32_t> starts;
    const FieldId message{FieldKind::Message, 1, 0};
    EXPECT_EQ(ShownText(story, message), QStringLiteral("\n:a\n\nb\nc:"));
    EXPECT_EQ(ShownText(story, message, starts), QStringLiteral("\n:a\n\nb\nc:"));
    EXPECT_EQ(starts, (std::vector<std::uint32_t>{0, 2, 3, 4, 6, 8, 9, 11, 12, 13}));
}

TEST(FoldedText, MapsFoldedRangesBackToWholeOriginalCharacters)
{
    // ｶﾞ (two units) folds to ガ (one); ㈱ (one) folds to "(株)" (three).
    const FoldedText folded(QString::fromUtf8("aｶﾞb㈱c"));
    EXPECT_EQ(folded.text(), QString::fromUtf8("aガb(株)c"));
    EXPECT_EQ(folded.originalStart(1), 1);
    EXPECT_EQ(folded.originalEnd(1, 2), 3);
    EXPECT_EQ(folded.originalStart(2), 3);
    EXPECT_EQ(folded.originalStart(4), 4);  // "株" inside what ㈱ became takes the whole ㈱
    EXPECT_EQ(folded.originalEnd(4, 5), 5);
    EXPECT_EQ(folded.originalStart(6), 5);
    EXPECT_EQ(folded.originalStart(7), 6);  // the end
}

TEST(ContextOf, CutsAtTheLineAndShowsLineBreaksInTheMatch)
{
    const QString shown = QString::fromUtf8("first line\n0123456789鍵abc\nlast");
    const TextMatch match{{FieldKind::Message, 1, 0}, 21, 5, 2};
    const MatchContext context = ContextOf(shown, match, 4);
    EXPECT_EQ(context.before, QStringLiteral("6789"));
    EXPECT_EQ(context.match, QString::fromUtf8("鍵abc↵"));
    EXPECT_EQ(context.after, QStringLiteral("last"));
    EXPECT_TRUE(context.cutBefore);
    EXPECT_FALSE(context.cutAfter);
}

// What the context is by definition: the whole line around the match, cut to
// `width` characters on each side. ContextOf looks only near the match.
MatchContext WholeLineContext(const QString& shown, const TextMatch& match, qsizetype width)
{
    const qsizetype end = match.start + match.length;
    const qsizetype lineStart = shown.left(match.start).lastIndexOf(QLatin1Char('\n')) + 1;
    qsizetype lineEnd = shown.indexOf(QLatin1Char('\n'), end);
    if (lineEnd < 0)
        lineEnd = shown.size();
    MatchContext context;
    context.cutBefore = match.start - lineStart > width;
    context.cutAfter = lineEnd - end > width;
    const qsizetype from = context.cutBefore ? match.start - width : lineStart;
    const qsizetype to = context.cutAfter ? end + width : lineEnd;
    context.before = shown.mid(from, match.start - from);
    context.after = shown.mid(end, to - end);
    return context;
}

TEST(ContextOf, IsTheLineAroundTheMatchWhereverTheLineBreaksStand)
{
    // Line breaks at, just inside and just outside the width on either side.
    const QString texts[] = {
        QStringLiteral("abcdefghijKEYklmnopqrst"),
        QStringLiteral("abcdef\nhijKEYklm\nopqrst"),
        QStringLiteral("\nbcdefghijKEYklmnopqrs\n"),
        QStringLiteral("a\ncdefghijKEYklmnopqr\nt"),
        QStringLiteral("KEY"),
        QStringLiteral("\nKEY\n"),
    };
    for (const QString& text : texts) {
        const qsizetype at = text.indexOf(QStringLiteral("KEY"));
        const TextMatch match{{FieldKind::Message, 1, 0}, at, 3, 1};
        for (qsizetype width = 0; width <= 12; ++width) {
            const MatchContext expected = WholeLineContext(text, match, width);
            const MatchContext context = ContextOf(text, match, width);
            EXPECT_EQ(context.before, expected.before) << text.toStdString() << " width " << width;
            EXPECT_EQ(context.after, expected.after) << text.toStdString() << " width " << width;
            EXPECT_EQ(context.cutBefore, expected.cutBefore) << text.toStdString() << " width " << width;
            EXPECT_EQ(context.cutAfter, expected.cutAfter) << text.toStdString() << " width " << width;
        }
    }
}

TEST(TextSearch, ARegularExpressionTheEngineGivesUpOnIsReportedNotTakenForNoMatch)
{
    // A nested repeat on a long run that does not end the line backtracks without end.
    Story story;
    story.pages[2].message = "ok::" + std::string(40, 'a') + "!";
    const TextSearch search(QStringLiteral("(a+)+$"), {.regex = true});
    ASSERT_TRUE(search.isValid());
    try {
        FindInStory(story, search);
        ADD_FAILURE() << "no error";
    } catch (const SearchLimitError& e) {
        EXPECT_EQ(e.field(), (FieldId{FieldKind::Message, 3, 0}));
        EXPECT_EQ(std::string(e.what()).rfind("the regular expression took more steps than the matching engine "
                                              "allows in the message of page 3",
                                              0),
                  0u)
                << e.what();
    }
    EXPECT_THROW(ReplaceAll(story, search, QStringLiteral("x")), SearchLimitError);
    // The same pattern on a short text is answered.
    story.pages[2].message = "aaa!";
    EXPECT_TRUE(FindInStory(story, search).empty());
}

} // namespace
} // namespace qor
