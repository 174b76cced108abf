// `qor` on files that are not what they seem: the story named as its own
// export, pipes and devices as input or output, images left behind.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/file_writing.h"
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
    qor::WriteFile(PathOf("s.qor"), story, qor::InPlace);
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
    qor::WriteFile(PathOf("story.html"), story, qor::InPlace);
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
    qor::WriteFile(PathOf("story/s.qor"), qor::WriteStory(story), qor::InPlace);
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
    qor::WriteFile(PathOf("story/s.qor"), qor::WriteStory(OnePageStory()), qor::InPlace);
    const std::string jpeg = "\xFF\xD8\xFF\xE0jpeg";
    qor::WriteFile(PathOf("story/here.jpg"), jpeg, qor::InPlace);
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

TEST_F(QorTest, writingIntoAPipeNobodyReadsFailsAtOnceWithTheSystemsReason)
{
    qor::WriteFile(PathOf("s.qor"), qor::WriteStory(OnePageStory()), qor::InPlace);
    const struct {
        std::vector<std::string> call;
        std::string error;
    } cases[] = {
        {{"convert", "s.qor", "out.qor"}, "qor convert: cannot create out.qor: No such device or address\n"},
        {{"publish", "s.qor", "out.html"}, "qor publish: cannot create out.html: No such device or address\n"},
        {{"map", "s.qor", "out.dot"}, "qor map: cannot create out.dot: No such device or address\n"},
        {{"replace", "s.qor", "here", "there", "-o", "out.qor"},
         "qor replace: cannot create out.qor: No such device or address; nothing was changed\n"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(::mkfifo(PathOf(c.call.back()).c_str(), 0600), 0);
        const RunResult r = RunQor(c.call);
        EXPECT_EQ(r.status, 1) << c.call[0];
        EXPECT_EQ(r.err, c.error);
        fs::remove(PathOf(c.call.back()));
    }
}

// `qor export s.qor site/index.htm` in `folder`, stopped with SIGTERM after
// `delay` unless it is none; returns its wait status.
int ExportStoppedAfter(const std::string& folder, std::optional<std::chrono::microseconds> delay)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(folder.c_str()) == 0)
            ::execl(QOR_CLI_PATH, "qor", "export", "s.qor", "site/index.htm", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (delay) {
        std::this_thread::sleep_for(*delay);
        ::kill(child, SIGTERM);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

// 99 pages of `fill`; pages of 'n' are shorter than those of 'o', so a page
// written over the other in place would show its old tail.
qor::Story PagesOf(char fill)
{
    qor::Story story;
    for (qor::Page& page : story.pages)
        page.message.assign(fill == 'n' ? 20000 : 60000, fill);
    return story;
}

// Exports stopped at random moments over an earlier export: every page is
// whole, the earlier one or the new one, and nothing is left beside them.
TEST_F(QorTest, aStoppedExportLeavesEveryPageWhole)
{
    const auto pagesIn = [this](const std::string& folder) {
        std::vector<std::string> pages;
        for (int n = 1; n <= qor::PageCount; ++n)
            pages.push_back(Bytes(folder + "/" + qor::PageLabel(n) + ".htm"));
        return pages;
    };
    fs::create_directories(PathOf("site"));
    fs::create_directories(PathOf("new"));
    qor::WriteFile(PathOf("s.qor"), qor::WriteStory(PagesOf('o')), qor::InPlace);
    // Stops fall anywhere within the time a whole export takes here.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(ExportStoppedAfter(dir_.string(), std::nullopt), 0);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

    std::mt19937 random(std::random_device{}());
    int stopped = 0;
    for (int round = 0; round < 8; ++round) {
        // The story alternates, so each round writes other pages over the site's.
        qor::WriteFile(PathOf("s.qor"), qor::WriteStory(PagesOf(round % 2 ? 'o' : 'n')), qor::InPlace);
        ASSERT_EQ(RunQor({"export", "s.qor", "new/index.htm"}).status, 0);
        const std::vector<std::string> before = pagesIn("site");
        const std::vector<std::string> after = pagesIn("new");

        const auto delay = std::chrono::microseconds(random() % static_cast<unsigned>(whole.count() + 1));
        stopped += WIFSIGNALED(ExportStoppedAfter(dir_.string(), delay));

        const std::vector<std::string> now = pagesIn("site");
        for (std::size_t p = 0; p < now.size(); ++p)
            EXPECT_TRUE(now[p] == before[p] || now[p] == after[p]) << "round " << round << ": page " << p + 1 << " is torn";
        for (const auto& entry : fs::directory_iterator(PathOf("site")))
            EXPECT_EQ(entry.path().filename().string().rfind(".qor-save-", 0), std::string::npos) << round;
    }
    EXPECT_GT(stopped, 0) << "every export ended before its stop signal";
}

// A working folder whose path leaves no room for a page's name within the
// longest path the system takes (4,096 bytes): every file is written relative
// to the opened export folder, none by its full path.
TEST_F(QorTest, exportFromAWorkingFolderWithAVeryLongPathWritesEveryPage)
{
    int deep = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(deep, 0);
    std::size_t length = dir_.string().size();
    while (length <= 4088) {
        const std::string part(std::min<std::size_t>(200, 4090 - length - 1), 'd');
        length += 1 + part.size();
        ASSERT_EQ(::mkdirat(deep, part.c_str(), 0777), 0);
        const int next = ::openat(deep, part.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(deep);
        deep = next;
        ASSERT_GE(deep, 0);
    }
    ASSERT_EQ(::mkdirat(deep, "site", 0777), 0);
    const std::string story = qor::WriteStory(PagesOf('x'));
    const int storyFd = ::openat(deep, "s.qor", O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_EQ(::write(storyFd, story.data(), story.size()), static_cast<ssize_t>(story.size()));
    ::close(storyFd);

    const pid_t child = ::fork();
    if (child == 0) {
        if (::fchdir(deep) == 0)
            ::execl(QOR_CLI_PATH, "qor", "export", "s.qor", "site/index.htm", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (int n = 0; n <= qor::PageCount; ++n) {
        const std::string name = "site/" + (n == 0 ? std::string("index.htm") : (qor::PageLabel(n) + ".htm"));
        struct stat st{};
        EXPECT_EQ(::fstatat(deep, name.c_str(), &st, 0), 0) << name;
    }
    ::close(deep);
}

} // namespace
