// What reading and writing files must never do: write a story the reader
// refuses, replace a read-only file, leave new files behind when stopped,
// hang on a pipe or read without bound, or take memory out of all proportion.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/file_reading.h"
#include "platform/file_writing.h"
#include "story/story_file.h"
#include "story_test_support.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a new folder of its own under the temporary directory, removed afterwards.
// Names() therefore lists only what the test and the code under test made.
class FileIoTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "qor-io-XXXXXX").string();
        // mkdtemp writes the created name over the XXXXXX in tmpl, so tmpl then holds the folder's
        // real path.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override
    {
        std::error_code ec;
        // The error_code overload is used so that a failed removal is not thrown out of TearDown.
        fs::remove_all(dir_, ec);
    }
    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
    std::string Read(const std::string& name) const
    {
        std::string bytes;
        EXPECT_TRUE(qor::ReadWholeFile(PathOf(name), bytes)) << name;
        return bytes;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        // Names are sorted after this loop, so the comparisons with expected lists do not depend
        // on the order the directory gives.
        for (const auto& entry : fs::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

// Runs `work` in a child process and gives its wait status.
int InChild(const std::function<void()>& work)
{
    // The child calls _exit rather than exit, so it does not run the copied static destructors or
    // flush the copied stdio buffers. A signal that kills it shows up in the returned status.
    const pid_t pid = ::fork();
    if (pid == 0) {
        work();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

std::string ErrorOf(const std::function<void()>& save)
{
    try {
        // A save that throws nothing gives "no error". A FileError whose step is Other gives its
        // text(); any other step gives what(), which later tests expect in the form "cannot create
        // <path>: <reason>".
        save();
    } catch (const qor::FileError& e) {
        // A rule's refusal in the user's words; a failed system call as qor says it.
        return e.step() == qor::FileError::Step::Other ? e.text() : e.what();
    }
    return "no error";
}

TEST_F(FileIoTest, aStoryWithALineBreakInAOneLineTextIsRefusedAndTheOldFileStays)
{
    // Each case puts a line break into one single-line field. The message numbers from 1:
    // pages[2].links[1] is reported as page 3, link 2, and pages[98] as page 99.
    const struct {
        const char* name;
        void (*breakIt)(qor::Story&);
        std::string message;
    } cases[] = {
        {"title", [](qor::Story& s) { s.title = "a\r\nb"; }, "タイトルに改行があるため保存できません"},
        {"link text", [](qor::Story& s) { s.pages[2].links[1].text = "go\n"; },
         "3 ページのリンク2に改行があるため保存できません"},
        {"message", [](qor::Story& s) { s.pages[98].message = "\rx"; },
         "99 ページのメッセージに改行があるため保存できません"},
    };
    const std::string path = PathOf("s.qor");
    // An empty story is saved first, so there is an old file whose bytes each refused save must
    // leave alone.
    qor::SaveStoryFile(path, qor::Story{});
    const std::string old = Read("s.qor");
    for (const auto& c : cases) {
        qor::Story story;
        c.breakIt(story);
        EXPECT_EQ(ErrorOf([&] { qor::SaveStoryFile(path, story); }), c.message) << c.name;
        EXPECT_EQ(Read("s.qor"), old) << c.name;
        // Only s.qor is in the folder, so a refused save leaves no partly written file beside it.
        EXPECT_EQ(Names(), std::vector<std::string>{"s.qor"}) << c.name;
    }
}

// A file made while it is written: every piece arrives in order, small ones
// gathered and large ones as they are; a maker that fails leaves the old file.
TEST_F(FileIoTest, aFileMadeWhileItIsWrittenHoldsEveryPieceOrTheOldFileStays)
{
    const std::string path = PathOf("s.json");
    // InPlace writes "old" first, so the later write replaces an existing file.
    qor::WriteFile(path, "old", qor::InPlace);
    std::string expected;
    qor::WriteFile(path, [&expected](const qor::ByteSink& sink) {
        // Each piece is filled with the next letter, picked by the total length written so far.
        // For example, 1 byte of 'a', then 0 bytes, then 100 bytes of 'b' (the length so far is
        // 1). A lost, doubled or reordered piece therefore changes the result.
        for (std::size_t size : {1u, 0u, 100u, 300000u, 7u, 1u << 20, 130000u, 140000u, 5u}) {
            const std::string piece(size, static_cast<char>('a' + expected.size() % 26));
            expected += piece;
            sink(piece);
        }
    }, qor::UserFile);
    EXPECT_EQ(Read("s.json"), expected);

    // The maker throws after sinking 400000 bytes. The exception comes out of WriteFile as the
    // same runtime_error, and s.json keeps the bytes from the write before.
    EXPECT_THROW(qor::WriteFile(path,
                                            [](const qor::ByteSink& sink) {
                                                sink(std::string(400000, 'x'));
                                                throw std::runtime_error("made no further");
                                            }, qor::UserFile),
                 std::runtime_error);
    EXPECT_EQ(Read("s.json"), expected);
    EXPECT_EQ(Names(), std::vector<std::string>{"s.json"});

    // A device is written into; a full one fails with the write's reason.
    try {
        qor::WriteFile("/dev/full", [](const qor::ByteSink& sink) { sink(std::string(10, 'x')); }, qor::UserFile);
        ADD_FAILURE() << "no error writing /dev/full";
    } catch (const qor::FileError& e) {
        // Describe() joins the step, the path and the system's reason for the failure.
        EXPECT_EQ(e.Describe(), "cannot write /dev/full: No space left on device");
    }
}

TEST_F(FileIoTest, aFileWhosePermissionsForbidWritingIsNotReplaced)
{
    const std::string path = PathOf("s.qor");
    qor::SaveStoryFile(path, qor::Story{});
    const std::string old = Read("s.qor");
    // Two modes are tried: readable only, and no permissions at all. Both must refuse the save
    // with EACCES when creating.
    for (const fs::perms mode : {fs::perms::owner_read | fs::perms::group_read, fs::perms::none}) {
        fs::permissions(path, mode);
        EXPECT_EQ(ErrorOf([&] { qor::SaveStoryFile(path, qor::Story{.title = "new"}); }),
                  "cannot create " + path + ": " + std::strerror(EACCES));
        // The refused save leaves the file's mode unchanged.
        EXPECT_EQ(fs::status(path).permissions(), mode);
        // Owner read is given back so the old bytes can be compared and the next mode can be set.
        fs::permissions(path, fs::perms::owner_read);
        EXPECT_EQ(Read("s.qor"), old);
    }
    EXPECT_EQ(Names(), std::vector<std::string>{"s.qor"});
}

TEST_F(FileIoTest, aStopSignalDuringASaveRemovesTheNewFile)
{
    const std::string path = PathOf("s.qor");
    qor::SaveStoryFile(path, qor::Story{});
    const std::string old = Read("s.qor");
    for (const int stop : {SIGTERM, SIGINT}) {
        // The variable is static because the capture-less handler passed to std::signal cannot
        // capture; the handler reads the signal to raise from here.
        static int stopSignal;
        stopSignal = stop;
        // The write passes the file size limit; its signal handler sends the
        // stop signal while the new file is half written.
        const int status = InChild([&] {
            std::signal(SIGXFSZ, [](int) { ::raise(stopSignal); });
            // With a 4096-byte file size limit, writing the 100000-byte message makes the kernel
            // send SIGXFSZ. The handler then raises the stop signal in the middle of the write.
            const rlimit small{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &small);
            qor::Story big;
            big.pages[0].message.assign(100000, 'a');
            qor::SaveStoryFile(path, big);
        });
        // The child must die of the stop signal itself. Afterwards only s.qor, with its old bytes,
        // may remain, so the partly written new file must have been removed.
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), stop);
        EXPECT_EQ(Names(), std::vector<std::string>{"s.qor"}) << strsignal(stop);
        EXPECT_EQ(Read("s.qor"), old);
    }
}

TEST_F(FileIoTest, aSaveRemovesNewFilesThatKilledSavesLeftBehind)
{
    // A child that exits at once and is reaped gives a pid whose process has ended, for the stale
    // save file's name.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string stale = ".qor-save-" + std::to_string(gone) + "-17";
    // getppid names the process that started the tests, which is still running, so its save file
    // must be kept. ".qor-save-x-1" has no number where the pid goes, and notes.txt does not have
    // the save prefix.
    const std::string running = ".qor-save-" + std::to_string(::getppid()) + "-3";
    for (const std::string& name : {stale, running, std::string(".qor-save-x-1"), std::string("notes.txt")})
        qor::WriteFile(PathOf(name), "x", qor::InPlace);

    qor::SaveStoryFile(PathOf("s.qor"), qor::Story{});
    std::vector<std::string> kept{".qor-save-x-1", running, "notes.txt", "s.qor"};
    std::sort(kept.begin(), kept.end());
    // Only the stale file is gone, and the save added s.qor.
    EXPECT_EQ(Names(), kept);
}

TEST_F(FileIoTest, onlyRegularFilesOfAtMostTheLimitAreRead)
{
    ASSERT_EQ(::mkfifo(PathOf("pipe.qor").c_str(), 0600), 0);
    // A link to /dev/zero would give bytes without end if it were read.
    fs::create_symlink("/dev/zero", dir_ / "zero.qor");
    fs::create_directory(dir_ / "folder.qor");
    {
        std::ofstream huge(PathOf("huge.qor"));
    }
    // One byte past MaxReadBytes; the expected reason below gives this limit as 256 MiB.
    fs::resize_file(dir_ / "huge.qor", qor::MaxReadBytes + 1);  // sparse: no disk taken
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"pipe.qor", "is not a regular file"},
        {"zero.qor", "is not a regular file"},
        {"folder.qor", "is a folder, not a file"},
        {"huge.qor", "is larger than 256 MiB"},
    };
    for (const auto& c : cases) {
        const qor::StoryReadResult result = qor::LoadStoryFile(PathOf(c.name));
        EXPECT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.error.line, 0) << c.name;
        EXPECT_EQ(result.error.reason, std::string("cannot be read: ") + c.reason) << c.name;
    }
}

TEST_F(FileIoTest, aPipeNobodyReadsFailsToBeWrittenInsteadOfWaiting)
{
    ASSERT_EQ(::mkfifo(PathOf("pipe.qor").c_str(), 0600), 0);
    // ENXIO is what POSIX open reports when a FIFO with no reader is opened for writing without
    // blocking. The save fails instead of waiting, and the pipe stays in place.
    EXPECT_EQ(ErrorOf([&] { qor::SaveStoryFile(PathOf("pipe.qor"), qor::Story{}); }),
              "cannot create " + PathOf("pipe.qor") + ": " + std::strerror(ENXIO));
    EXPECT_TRUE(fs::is_fifo(PathOf("pipe.qor")));
}

// Memory reading a story takes stays within 4 times the file plus a constant:
// the child process may map no more than that beyond what it has already.
TEST_F(FileIoTest, readingAStoryTakesMemoryInProportionToTheFile)
{
    // 100000 empty quoted fields are appended to the second line.
    std::vector<std::string> manyFields = qor::test::EmptyStoryLines();
    for (int i = 0; i < 100000; ++i)
        manyFields[1] += ",\"\"";
    std::vector<std::string> emptyFields = qor::test::EmptyStoryLines();
    // 400000 commas end the last line.
    emptyFields.back() += std::string(400000, ',');
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a page line with many extra fields", qor::test::JoinLines(manyFields)},
        {"a page line with a run of empty fields", qor::test::JoinLines(emptyFields)},
        {"millions of line feeds after the story",
         qor::test::JoinLines(qor::test::EmptyStoryLines()) + std::string(20'000'000, '\n')},
    };
    for (const auto& c : cases) {
        qor::WriteFile(PathOf("s.qor"), c.bytes, qor::InPlace);
        const std::size_t size = c.bytes.size();
        const int status = InChild([&] {
            std::ifstream statm("/proc/self/statm");
            std::size_t pages = 0;
            statm >> pages;
            // The first field of statm is the total program size in pages. The limit is that size
            // plus 4 times the file size plus 16 MiB. For the 20,000,000 line feeds that allows
            // about 80 MB plus 16 MiB above what the child already maps.
            const rlim_t limit = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + 4 * size + (16u << 20);
            const rlimit bound{limit, limit};
            ::setrlimit(RLIMIT_AS, &bound);
            // Exit code 0 means the story loaded, 3 means it was refused, and 4 means something
            // threw, such as a failed allocation under the limit. A crash shows as a signal. Only
            // 0 passes.
            try {
                ::_exit(qor::LoadStoryFile(PathOf("s.qor")).ok() ? 0 : 3);
            } catch (...) {
                ::_exit(4);
            }
        });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << ": status " << status;
    }
}

} // namespace
