// `qor` on files that are not what they seem: the story named as its own
// export, pipes and devices as input or output, images left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "story/file_io.h"
#include "story/story_file.h"
#include "tests/cli/qor_run_fixture.h"

namespace fs = std::filesystem;

namespace {

using QorTest = QorRunFixture;

qor::Story OnePageStory()
{
    qor::Story story;
    story.pages[0].message = "<IMG SRC=here.jpg><IMG SRC=gone.gif>";
    return story;
}

TEST_F(QorTest, exportNeverWritesOverTheStoryFile)
{
    const std::string story = qor::WriteStory(OnePageStory());
    qor::WriteWholeFile(PathOf("s.qor"), story);
    fs::create_symlink("s.qor", PathOf("link.htm"));
    for (const char* index : {"s.qor", "link.htm"}) {
        const RunResult r = RunQor({"export", "s.qor", index});
        EXPECT_EQ(r.status, 1) << index;
        EXPECT_EQ(r.err.rfind("qor export: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("it is the story file"), std::string::npos) << r.err;
        EXPECT_EQ(Bytes("s.qor"), story) << index;
        EXPECT_FALSE(fs::exists(PathOf("01.htm"))) << index;
    }
}

TEST_F(QorTest, publishAndMapNeverWriteOverTheStoryFile)
{
    const std::string story = qor::WriteStory(OnePageStory());
    qor::WriteWholeFile(PathOf("story.html"), story);
    fs::create_symlink("story.html", PathOf("link.zip"));
    fs::create_hard_link(PathOf("story.html"), PathOf("second.dot"));
    const std::vector<std::vector<std::string>> calls = {
        {"publish", "story.html", "story.html"},
        {"publish", "story.html", "link.zip"},
        {"publish", "./story.html", "story.html"},
        {"map", "story.html", "second.dot"},
    };
    for (const std::vector<std::string>& call : calls) {
        const RunResult r = RunQor(call);
        EXPECT_EQ(r.status, 1) << call[0] << " " << call[2];
        EXPECT_EQ(r.err, "qor " + call[0] + ": will not write " + call[2] + ": it is the story file\n");
        EXPECT_EQ(Bytes("story.html"), story) << call[2];
    }
}

// Escape sequences in a story (a window title, a cleared screen) reach the
// terminal as text wherever qor prints story text.
TEST_F(QorTest, storyTextReachesTheTerminalWithItsControlCharactersShown)
{
    fs::create_directories(PathOf("story"));
    qor::Story story;
    story.title = "\x1b]0;owned\x07";
    story.pages[0].message = "go\x1b[2J<IMG SRC=\"\x1b[2J.jpg\">";
    story.pages[0].links[0] = {"on", 1};
    qor::WriteWholeFile(PathOf("story/s.qor"), qor::WriteStory(story));
    const std::vector<std::vector<std::string>> calls = {
        {"check", "story/s.qor"},
        {"export", "story/s.qor", "index.htm"},
        {"publish", "story/s.qor", "game.html"},
        {"find", "story/s.qor", "go"},
        {"find", "story/s.qor", "owned"},
        {"replace", "story/s.qor", "go", "went", "--dry-run"},
    };
    for (const std::vector<std::string>& call : calls) {
        const RunResult r = RunQor(call);
        const std::string shown = r.out + r.err;
        EXPECT_EQ(shown.find_first_of("\x1b\x07"), std::string::npos) << call[0] << ": " << shown;
        EXPECT_NE(shown.find("\\x1b"), std::string::npos) << call[0] << ": " << shown;
    }
    const RunResult json = RunQor({"find", "story/s.qor", "go", "--json"});
    EXPECT_NE(json.out.find(R"("after": "\u001b[2J)"), std::string::npos) << json.out;
}

TEST_F(QorTest, exportCopiesTheStorysImagesAndWarnsOfMissingOnes)
{
    fs::create_directories(PathOf("story"));
    qor::WriteWholeFile(PathOf("story/s.qor"), qor::WriteStory(OnePageStory()));
    const std::string jpeg = "\xFF\xD8\xFF\xE0jpeg";
    qor::WriteWholeFile(PathOf("story/here.jpg"), jpeg);
    fs::create_directories(PathOf("site"));
    const RunResult ok = RunQor({"export", "story/s.qor", "site/index.htm"});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.err, "qor export: warning: image gone.gif is not in the story file's folder; not copied\n");
    EXPECT_EQ(Bytes("site/here.jpg"), jpeg);
}

// Every command that reads a story refuses a pipe or a device at once, with a
// message, instead of waiting or reading without end.
TEST_F(QorTest, commandsReadOnlyRegularFiles)
{
    ASSERT_EQ(::mkfifo(PathOf("pipe.qor").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", PathOf("zero.qor"));
    fs::create_symlink("/dev/urandom", PathOf("random.json"));
    const std::vector<std::vector<std::string>> calls = {
        {"check", "pipe.qor"},         {"check", "zero.qor"},
        {"convert", "pipe.qor", "out.json"}, {"convert", "random.json", "out.qor"},
        {"export", "zero.qor", "index.htm"}, {"map", "pipe.qor", "out.dot"},
    };
    for (const auto& call : calls) {
        const RunResult r = RunQor(call);
        EXPECT_NE(r.status, 0) << call[0] << " " << call[1];
        EXPECT_NE(r.err.find("is not a regular file"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(PathOf("out.json")));
    EXPECT_FALSE(fs::exists(PathOf("out.qor")));
}

TEST_F(QorTest, convertIntoAPipeNobodyReadsFailsAtOnce)
{
    qor::WriteWholeFile(PathOf("s.qor"), qor::WriteStory(OnePageStory()));
    ASSERT_EQ(::mkfifo(PathOf("out.qor").c_str(), 0600), 0);
    const RunResult r = RunQor({"convert", "s.qor", "out.qor"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("qor convert: cannot create out.qor: ", 0), 0u) << r.err;
}

} // namespace
