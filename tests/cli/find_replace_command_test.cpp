// `qor find` and `qor replace` run as a user runs them: output lines, JSON,
// the story file's bytes afterwards and the exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/file_writing.h"
#include "story/story_file.h"
#include "tests/cli/qor_run_fixture.h"
#include "tests/search/search_fixture.h"

namespace {

using qor::testing::SearchFixtureStory;
using qor::testing::Sjis;

// Before each test, the fixture writes the shared search story as s.qor. storyBytes_ keeps its
// exact bytes, so tests can prove the file was left alone.
class QorFindReplace : public QorRunFixture {
protected:
    void SetUp() override
    {
        QorRunFixture::SetUp();
        storyBytes_ = qor::WriteStory(SearchFixtureStory());
        qor::WriteFile(PathOf("s.qor"), storyBytes_, qor::InPlace);
    }

    std::string storyBytes_;
};

TEST_F(QorFindReplace, FindPrintsOneLinePerMatchAndExitsZero)
{
    // Each match is one line in the form page:field:line: text. Page 0 is the title, and links are
    // named link1 to link5.
    const RunResult r = RunQor({"find", "s.qor", "鍵"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "0:title:1: 鍵の物語\n"
              "2:message:1: 赤い鍵\n"
              "2:link1:1: 鍵を使う\n"
              "3:message:1: 纊と鍵\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(QorFindReplace, FindMatchesCharactersNotTrailBytes)
{
    // ソ, 表, 能 and 十 end in byte 5C and ポ in 7C; only the real "\" and "|" match.
    EXPECT_EQ(RunQor({"find", "s.qor", "\\"}).out, "1:message:2: a\\b|c\n");
    EXPECT_EQ(RunQor({"find", "s.qor", "[\\\\|]", "--regex"}).out, "1:message:2: a\\b|c\n1:message:2: a\\b|c\n");
    // With --ignore-width, the half-width query also matches the full-width カタカナ in the message,
    // as well as the half-width link text.
    EXPECT_EQ(RunQor({"find", "s.qor", "ｶﾀｶﾅ", "--ignore-width"}).out,
              "2:message:2: を拾った。ABC abc ＡＢＣ ａｂｃ カタカナ ｶﾞ\n2:link3:1: ｶﾀｶﾅ\n");
}

TEST_F(QorFindReplace, FindAsJson)
{
    const RunResult r = RunQor({"find", "s.qor", "abc", "--ignore-case", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    // All of stdout must parse as one JSON document.
    const nlohmann::json out = nlohmann::json::parse(r.out);
    EXPECT_EQ(out["count"], 2);
    ASSERT_EQ(out["matches"].size(), 2u);
    const nlohmann::json& first = out["matches"][0];
    EXPECT_EQ(first["page"], 2);
    EXPECT_EQ(first["field"], "message");
    EXPECT_EQ(first["line"], 2);
    EXPECT_EQ(first["start"], 9);  // in characters of the message as the editor shows it
    EXPECT_EQ(first["length"], 3);
    EXPECT_EQ(first["match"], "ABC");
    // before holds the text of that line up to the match.
    EXPECT_EQ(first["before"], "を拾った。");
}

// Like grep, find exits 0 on a match, 1 on none and 2 on an error. stdout stays empty in every
// case here.
TEST_F(QorFindReplace, FindExitStatusLikeGrep)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* errorStart;
    } cases[] = {
            {{"find", "s.qor", "扉"}, 1, ""},
            {{"find", "s.qor", "(", "--regex"}, 2, "qor find: bad regular expression: "},
            {{"find", "s.qor", ""}, 2, "qor find: the search text is empty"},
            {{"find", "missing.qor", "鍵"}, 2, "qor find: missing.qor: "},
            {{"find", "s.qor"}, 2, "qor find: needs a story file and a pattern"},
            {{"find", "s.qor", "鍵", "--whole-word"}, 2, "qor find: unknown option '--whole-word'"},
    };
    for (const Case& c : cases) {
        const RunResult r = RunQor(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back();
        EXPECT_EQ(r.out, "") << c.args.back();
        // rfind at position 0 tests for a prefix. The empty prefix of the no-match case always
        // passes.
        EXPECT_EQ(r.err.rfind(c.errorStart, 0), 0u) << r.err;
    }
}

TEST_F(QorFindReplace, ReplaceRewritesTheStoryAndCountsPerPage)
{
    const RunResult r = RunQor({"replace", "s.qor", "鍵", "錠"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The counts are given per page, the title apart, with the singular for one. Page 2 counts its
    // message and link 1.
    EXPECT_EQ(r.out, "title: 1 replacement\npage 2: 2 replacements\npage 3: 1 replacement\n4 replacements\n");
    qor::Story expected = SearchFixtureStory();
    expected.title = Sjis("錠の物語");
    // Line breaks are stored as :: in the message, and the replacement keeps them.
    expected.pages[1].message = Sjis("赤い錠::を拾った。ABC abc ＡＢＣ ａｂｃ カタカナ ｶﾞ");
    expected.pages[1].links[0].text = Sjis("錠を使う");
    expected.pages[2].message = "\xED\x40" + Sjis("と錠");  // the NEC form stays
    EXPECT_EQ(Bytes("s.qor"), qor::WriteStory(expected));
}

TEST_F(QorFindReplace, CharactersKeptAsReferencesAndColonsAreFoundAndReplacedAsShown)
{
    qor::Story story;
    // The characters are kept as numeric references. Find and the printed lines use the characters
    // shown, not the reference text.
    story.title = "Caf&#233; &#8212; ok";
    story.pages[0].message = "He said&#58;::hello &#128512;";
    qor::WriteFile(PathOf("r.qor"), qor::WriteStory(story), qor::InPlace);
    EXPECT_EQ(RunQor({"find", "r.qor", "Café"}).out, "0:title:1: Café — ok\n");
    // A colon next to the :: line break is stored as &#58;. It is found as a plain colon.
    EXPECT_EQ(RunQor({"find", "r.qor", ":"}).out, "1:message:1: He said:\n");
    EXPECT_EQ(RunQor({"find", "r.qor", "😀"}).out, "1:message:2: hello 😀\n");

    // Replacing the em dash writes a plain -, while &#233; stays a reference in the saved title.
    const RunResult r = RunQor({"replace", "r.qor", "—", "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The regular expression \n matches the line break, so the two lines become one, joined by a
    // space.
    const RunResult joined = RunQor({"replace", "r.qor", "\n", " ", "--regex"});
    EXPECT_EQ(joined.status, 0) << joined.err;
    story.title = "Caf&#233; - ok";
    story.pages[0].message = "He said: hello &#128512;";  // the colon is no longer beside a line break
    EXPECT_EQ(Bytes("r.qor"), qor::WriteStory(story));
}

TEST_F(QorFindReplace, DryRunShowsEachChangeAndWritesNothing)
{
    // The dry run shows each change as before -> after, with the captured 赤 in place of $1 and the
    // new line break shown as ↵.
    const RunResult r = RunQor({"replace", "s.qor", "(赤)い", "$1\\n", "--regex", "--dry-run"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "2:message:1: 赤い鍵 -> 赤↵鍵\npage 2: 1 replacement\n1 replacement (dry run: nothing written)\n");
    EXPECT_EQ(Bytes("s.qor"), storyBytes_);
}

TEST_F(QorFindReplace, ReplaceIntoAnotherFileLeavesTheStory)
{
    // -o may come before the positional arguments. The result goes to out.qor and s.qor keeps its
    // bytes.
    const RunResult r = RunQor({"replace", "-o", "out.qor", "s.qor", "|", "/"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Bytes("s.qor"), storyBytes_);
    qor::Story expected = SearchFixtureStory();
    // Only the real | became /. The multibyte characters whose trail byte is 7C are unchanged.
    expected.pages[0].message = "\x83\x5C\x95\x5C\x94\x5C\x8F\x5C\x83\x7C::a\\b/c";
    EXPECT_EQ(Bytes("out.qor"), qor::WriteStory(expected));
}

TEST_F(QorFindReplace, ReplaceFailuresChangeNothing)
{
    // A directory holds the -o name, so the output cannot be created.
    std::filesystem::create_directory(PathOf("folder.qor"));
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* error;  // the start of standard error
    } cases[] = {
            {{"replace", "s.qor", "を使", "を\\n使", "--regex"}, 1,
             "qor replace: page 2, link 1: the replacement would put a line break into a link text; nothing was replaced\n"},
            {{"replace", "s.qor", "鍵", "錠", "-o", "folder.qor"}, 1,
             "qor replace: cannot create folder.qor: Is a directory; nothing was changed\n"},
            {{"replace", "missing.qor", "鍵", "錠"}, 1, "qor replace: missing.qor: "},
            {{"replace", "s.qor", "[", "x", "--regex"}, 2, "qor replace: bad regular expression: "},
            {{"replace", "s.qor", "鍵"}, 2, "qor replace: needs a story file, a pattern and a replacement"},
            {{"replace", "s.qor", "鍵", "錠", "-o"}, 2, "qor replace: -o needs an output file"},
    };
    // Whether it fails on its arguments (exit 2) or after reading (exit 1), every case leaves
    // s.qor as it was.
    for (const Case& c : cases) {
        const RunResult r = RunQor(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[2];
        EXPECT_EQ(r.err.rfind(c.error, 0), 0u) << r.err;
        EXPECT_EQ(Bytes("s.qor"), storyBytes_) << c.args[2];
    }
}

// A replacement that makes the story larger than the reader takes would leave
// a file nobody can open: refused, the file as it was.
TEST_F(QorFindReplace, ReplaceThatWouldGrowTheStoryPastWhatLoadsChangesNothing)
{
    qor::Story story;
    // 99 messages of 46 '@' give 4,554 matches. At 60,000 bytes each, that is 273,240,000 bytes,
    // about 260.6 MiB, which is reported as 260 MiB.
    for (qor::Page& page : story.pages)
        page.message = std::string(46, '@');
    const std::string bytes = qor::WriteStory(story);
    qor::WriteFile(PathOf("s.qor"), bytes, qor::InPlace);
    const RunResult r = RunQor({"replace", "s.qor", "@", std::string(60000, 'y')});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("qor replace: the story file would be 260 MiB (", 0), 0u) << r.err;
    EXPECT_TRUE(r.err.ends_with("larger than the 256 MiB a story file may have; not saved; nothing was changed\n"))
            << r.err;
    EXPECT_EQ(Bytes("s.qor"), bytes);
}

TEST_F(QorFindReplace, ARegularExpressionTheEngineGivesUpOnExitsTwoWithTheReason)
{
    qor::Story story;
    // Forty a's and then ! make the anchored (a+)+$ fail only after trying a vast number of ways
    // to split the run. The engine gives up on the message of page 2.
    story.pages[1].message = std::string(40, 'a') + "!";
    const std::string bytes = qor::WriteStory(story);
    qor::WriteFile(PathOf("s.qor"), bytes, qor::InPlace);
    const std::string reason = "the regular expression took more steps than the matching engine allows in the "
                               "message of page 2";
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"find", "s.qor", "(a+)+$", "--regex"}, "qor find: " + reason},
        {{"replace", "s.qor", "(a+)+$", "b", "--regex"}, "qor replace: " + reason},
        {{"replace", "s.qor", "(a+)+$", "b", "--regex", "--dry-run"}, "qor replace: " + reason},
    };
    // Find, replace and a dry run all exit 2 with the reason, print nothing and leave the file as
    // it was.
    for (const auto& c : cases) {
        const RunResult r = RunQor(c.args);
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_EQ(r.err.rfind(c.error, 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(Bytes("s.qor"), bytes);
    }
}

TEST_F(QorFindReplace, ReplaceWithoutMatchesSucceedsAndLeavesTheFile)
{
    const RunResult r = RunQor({"replace", "s.qor", "扉", "戸"});
    EXPECT_EQ(r.status, 0) << r.err;
    // No match is still a success: it reports zero replacements and does not rewrite the file.
    EXPECT_EQ(r.out, "0 replacements\n");
    EXPECT_EQ(Bytes("s.qor"), storyBytes_);
}

} // namespace
