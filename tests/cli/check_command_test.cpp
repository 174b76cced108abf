// `qor check` run as a user runs it: the built binary on story files in a
// temporary folder, with its exit status, its lines and its JSON.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/file_writing.h"
#include "story/story_file.h"
#include "tests/cli/qor_run_fixture.h"

namespace fs = std::filesystem;

namespace {

using CheckRun = RunResult;

// Page 1 and page 2 lead to each other: a story without findings.
qor::Story LoopStory()
{
    qor::Story story;
    story.pages[0].message = "start";
    story.pages[0].links[0] = {"go", 2};
    story.pages[1].message = "next";
    story.pages[1].links[0] = {"back", 1};
    return story;
}

// Each test saves its story into the story sub-folder made here. The fixture's own SetUp runs
// first, so dir_ is ready before the sub-folder is created under it.
class QorCheck : public QorRunFixture {
protected:
    void SetUp() override
    {
        QorRunFixture::SetUp();
        fs::create_directory(dir_ / "story");
    }

    // Every test reads the story back from this one path, story/s.qor, given relative to the
    // temporary folder. Each Save overwrites whatever an earlier Save in the same test left there.
    void Save(const qor::Story& story) const { qor::WriteFile(PathOf("story/s.qor"), qor::WriteStory(story), qor::InPlace); }

    // `qor check` from the temporary folder, so the story lies in a sub-folder.
    CheckRun Run(const std::vector<std::string>& args, const std::string& locale = "C.UTF-8") const
    {
        // "check" comes first and the caller's arguments keep their order, so {"--json",
        // "story/s.qor"} runs as check --json story/s.qor. The default C.UTF-8 locale gives the
        // Japanese lines most tests expect.
        std::vector<std::string> all{"check"};
        all.insert(all.end(), args.begin(), args.end());
        return RunQor(all, QOR_CLI_PATH, locale);
    }
};

TEST_F(QorCheck, CleanStoryPrintsOnlyTheCountsAndExitsZero)
{
    Save(LoopStory());
    // With no findings, only the counts line is printed, and zero takes the plural ("0 errors").
    const CheckRun r = Run({"story/s.qor"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "0 errors, 0 warnings, 0 notes\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(QorCheck, FindingsComeOneALineThenTheCounts)
{
    qor::Story story = LoopStory();
    // Link slots and pages count from one in the output: links[2] of pages[1] is "link 3" of "page
    // 2". Its target, page 12, has no content, so this is an error.
    story.pages[1].links[2] = {"on", 12};
    story.pages[1].timerSeconds = 1;
    // pages[40] is page 41. No link or timer reaches it, which is a warning, and it has no way
    // out, which is a note.
    story.pages[40].message = "alone";
    Save(story);
    const CheckRun r = Run({"story/s.qor"});
    // A single error makes the exit status 1. In the counts, one takes the singular: "1 error", "1
    // note".
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out,
              "page 2: error: リンク3の行き先 12 ページには内容がありません\n"
              "page 2: warning: タイマーが 1 秒です (カウントダウンは 2 秒以上で動きます)\n"
              "page 41: warning: 1 ページからたどれるリンクやタイマーのどれもこのページに来ません\n"
              "page 41: note: リンクもタイマーもないページです (エンディング)\n"
              "1 error, 2 warnings, 1 note\n");
}

// Japanese in a Japanese or the C locale, English in any other; --json's codes stay.
TEST_F(QorCheck, FindingsSpeakTheLocalesLanguage)
{
    qor::Story story = LoopStory();
    story.pages[1].links[2] = {"on", 12};
    story.pages[1].message = "<IMG SRC=\"gone.png\">";
    Save(story);
    const std::string japanese = "page 2: error: リンク3の行き先 12 ページには内容がありません\n"
                                 "page 2: warning: メッセージの画像 gone.png がストーリーのフォルダにありません\n";
    const std::string english = "page 2: error: link 3 leads to page 12, which has no content\n"
                                "page 2: warning: the message's image gone.png is not in the story's folder\n";
    const struct {
        const char* locale;
        // The reference points at japanese or english, which stay alive across the whole loop.
        const std::string& lines;
    } cases[] = {{"ja_JP.UTF-8", japanese}, {"C", japanese}, {"POSIX", japanese}, {"C.UTF-8", japanese},
                 {"en_US.UTF-8", english},  {"de_DE", english}, {"fr", english}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const CheckRun r = Run({"story/s.qor"}, c.locale);
        EXPECT_EQ(r.out, c.lines + "1 error, 1 warning, 0 notes\n");
        const nlohmann::json json = nlohmann::json::parse(Run({"story/s.qor", "--json"}, c.locale).out);
        // The finding's JSON type is the same code in every locale; only the text lines change
        // language.
        EXPECT_EQ(json["findings"][0]["type"], "link-to-empty-page");
    }
}

TEST_F(QorCheck, WarningsAndNotesAloneExitZero)
{
    qor::Story story = LoopStory();
    // With its only link cleared, page 2 leads nowhere, which gives the note. The 1-second timer
    // on page 1 gives the warning.
    story.pages[1].links[0] = {};  // page 2 becomes an ending
    story.pages[0].timerSeconds = 1;
    Save(story);
    const CheckRun r = Run({"story/s.qor"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("0 errors, 1 warning, 1 note\n"), std::string::npos) << r.out;
}

TEST_F(QorCheck, ImagesAreLookedForBesideTheStoryFileWithTheirShiftJisNames)
{
    qor::Story story = LoopStory();
    story.pages[0].links[1] = {"\x94\xE0.jpg", 2};              // "扉.jpg", present
    story.pages[1].message = "<IMG SRC=\"\x8C\xAE.gif\">";      // "鍵.gif", missing
    Save(story);
    qor::WriteFile(PathOf("story/扉.jpg"), "x", qor::InPlace);
    // This file lies in the working folder rather than beside story/s.qor, so the check still
    // reports the image as missing.
    qor::WriteFile(PathOf("鍵.gif"), "x", qor::InPlace);  // beside the working folder, not the story
    const CheckRun r = Run({"story/s.qor"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "page 2: warning: メッセージの画像 鍵.gif がストーリーのフォルダにありません\n"
              "0 errors, 1 warning, 0 notes\n");
}

TEST_F(QorCheck, JsonHoldsEveryFindingWithItsKeysAndTheCounts)
{
    qor::Story story = LoopStory();
    // links[4] becomes slot 5 in the JSON, and page stays one-based. The target 100 falls outside
    // the range 1 to 99, so this is an error and the exit status is 1.
    story.pages[0].links[4] = {"far", 100};
    Save(story);
    const CheckRun r = Run({"--json", "story/s.qor"});
    EXPECT_EQ(r.status, 1);
    const nlohmann::json json = nlohmann::json::parse(r.out);
    ASSERT_EQ(json["findings"].size(), 1u) << r.out;
    const nlohmann::json& f = json["findings"][0];
    EXPECT_EQ(f["page"], 1);
    EXPECT_EQ(f["severity"], "error");
    EXPECT_EQ(f["type"], "target-out-of-range");
    EXPECT_EQ(f["slot"], 5);
    EXPECT_EQ(f["text"], "リンク5の行き先 100 はページ番号 1～99 の外です");
    EXPECT_EQ(json["counts"], (nlohmann::json{{"errors", 1}, {"warnings", 0}, {"notes", 0}}));
}

// The reader keeps a byte-order mark as the title's first bytes; the check says so.
TEST_F(QorCheck, ByteOrderMarkBeforeTheTitleIsAWarning)
{
    qor::Story story = LoopStory();
    story.title = "Forest";
    qor::WriteFile(PathOf("story/s.qor"), "\xEF\xBB\xBF" + qor::WriteStory(story), qor::InPlace);
    const CheckRun lines = Run({"story/s.qor"});
    EXPECT_EQ(lines.status, 0);
    EXPECT_EQ(lines.out,
              "title: warning: ファイルの先頭に UTF-8 の BOM (EF BB BF) があり、タイトルの先頭の 3 バイトとして読まれています\n"
              "0 errors, 1 warning, 0 notes\n");

    const CheckRun json = Run({"story/s.qor", "--json"});
    const nlohmann::json doc = nlohmann::json::parse(json.out);
    ASSERT_EQ(doc["findings"].size(), 1u) << json.out;
    // A finding about the title rather than a page carries page 0.
    EXPECT_EQ(doc["findings"][0]["page"], 0);
    EXPECT_EQ(doc["findings"][0]["type"], "byte-order-mark");
    EXPECT_EQ(doc["counts"]["warnings"], 1);

    // The bytes stay: converting keeps them.
    EXPECT_EQ(RunQor({"convert", "story/s.qor", "copy.qor"}).status, 0);
    // rfind(..., 0) == 0 means the copy starts with the quoted title, and that title still holds
    // the three prefixed bytes.
    EXPECT_EQ(Bytes("copy.qor").rfind("\"\xEF\xBB\xBF\"\"Forest\"\"\",", 0), 0u);
}

TEST_F(QorCheck, StoryThatDoesNotLoadExitsTwoNamingFileAndLine)
{
    std::string bytes = qor::WriteStory(LoopStory());
    bytes.replace(bytes.find("1,\"\",1,\"\",1,\"\",1,0,1"), 1, "x");  // page 1's target of slot 2
    qor::WriteFile(PathOf("story/s.qor"), bytes, qor::InPlace);
    const CheckRun r = Run({"story/s.qor"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("story/s.qor: line 2"), std::string::npos) << r.err;
}

TEST_F(QorCheck, WrongCallsExitTwoWithTheUsage)
{
    Save(LoopStory());
    // The four calls are: no file, two files, an unknown option, and a file that does not exist.
    // Each must exit 2, print nothing to standard output, and begin its complaint on standard
    // error with "qor check: ".
    const std::vector<std::vector<std::string>> calls = {
        {},
        {"story/s.qor", "story/s.qor"},
        {"--verbose", "story/s.qor"},
        {"missing.qor"},
    };
    for (const auto& args : calls) {
        const CheckRun r = Run(args);
        EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
        EXPECT_EQ(r.out, "") << testing::PrintToString(args);
        EXPECT_NE(r.err.find("qor check: "), std::string::npos) << r.err;
    }
}

} // namespace
