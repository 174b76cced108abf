// Saving a story file: the bytes on disk, and failures that leave the previous
// file as it was (tests run as root, so folders and mounts make writes fail).
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

#include "platform/file_reading.h"
#include "platform/file_writing.h"
#include "story/story_file.h"
#include "tests/story/story_test_support.h"

namespace fs = std::filesystem;

namespace {

class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp replaces the six trailing X's in place, so it needs a writable buffer that
        // belongs to the string; `data()` is non-const from C++17 on.
        std::string tmpl = (fs::temp_directory_path() / "qor-save-XXXXXX").string();
        // On failure mkdtemp returns null. Throwing here stops the test before it uses any path.
        if (::mkdtemp(tmpl.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempFolder()
    {
        std::error_code ec;
        // The error_code overload never throws, so cleanup that fails can't throw out of a
        // destructor.
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Builds a story with the given title. Page 1 gets a message of two-byte characters with 0x5C
// second bytes, split by the stored line break "::", and one link "go" with target 2.
qor::Story SampleStory(const std::string& title)
{
    qor::Story story;
    story.title = title;
    story.pages[0].message = "\x83\x5C::\x95\x5C";
    story.pages[0].links[0] = {"go", 2};
    return story;
}

// A read that fails is only recorded, not fatal. The test goes on and compares an empty string, so
// the failure still shows.
std::string ReadBytes(const fs::path& path)
{
    std::string bytes;
    EXPECT_TRUE(qor::ReadWholeFile(path.string(), bytes)) << path;
    return bytes;
}

// Expects `save` to throw a FileError with exactly `message`.
template <typename Save>
void ExpectFileError(Save save, const std::string& message)
{
    // A save that returns normally is itself a failure. An exception of any other type escapes and
    // fails the test as uncaught. `rfind(message, 0) == 0` means `message` is a prefix of the
    // error text.
    try {
        save();
        ADD_FAILURE() << "no error, expected: " << message;
    } catch (const qor::FileError& e) {
        // A failed system call as qor says it, with the system's reason after the path.
        EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << e.what();
    }
}

// Counts only the entries directly in `folder`, not those below it. The save tests use it to show
// that nothing was left beside the story file.
std::size_t EntryCount(const fs::path& folder)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(SaveStoryFileTest, writesTheStoryBytesAndLoadsThemBack)
{
    TempFolder tmp;
    const std::string path = (tmp.path() / "story.qor").string();
    const qor::Story story = SampleStory("first");
    // The first save creates the file, and its bytes must be exactly what WriteStory produces.
    qor::SaveStoryFile(path, story);
    EXPECT_EQ(ReadBytes(path), qor::WriteStory(story));
    const qor::StoryReadResult back = qor::LoadStoryFile(path);
    ASSERT_TRUE(back.ok()) << back.error.reason;
    EXPECT_EQ(*back.story, story);
    // Saving again over an existing file takes the replace path instead of the create path, and
    // must give the same bytes.
    qor::SaveStoryFile(path, *back.story);
    EXPECT_EQ(ReadBytes(path), qor::WriteStory(story));
}

// A story file saved from the fields read from it, without the texts ever
// copied out, is byte for byte the file of the story read from the same bytes.
TEST(SaveStoryFileTest, savedFromItsFieldsIsTheFileOfTheStoryRead)
{
    TempFolder tmp;
    const std::string path = (tmp.path() / "story.qor").string();
    // A header line and a page 1 line, written into an otherwise empty story.
    struct Case {
        const char* name;
        std::string header;
        std::string page;
    };
    // Every row is a form the reader accepts: canonical, doubled quotes, a quote inside an
    // unquoted field, padded, quoted or prefixed numbers and blank fields, and extra trailing
    // fields and lines.
    const Case cases[] = {
        {"canonical", "\"\x83\x5C\",300,300", "\"\x95\x5C::x\",\"go\",2,\"\",1,\"\",1,\"\",1,\"\",1,10,100"},
        {"doubled quotes in quotes", "\"say \"\"hi\"\"\",300,300", "\"\"\"\"\",\"a\"\"\",1,,1,,1,,1,,1,0,1"},
        {"quote in an unquoted field", "t\"x,300,300", "a\"b,c\"\",1,,1,,1,,1,,1,0,1"},
        {"loose numbers and blanks", " x , $258 ,\"400\" ", " m , \"l\" ,0x2,, -1 ,,1,,1,,1,\"5\" ,\"12"},
        {"extra fields and lines", "\"t\",300,300,extra", "\"m\",l,1,,1,,1,,1,,1,0,1,more,\"\""},
    };
    for (const Case& c : cases) {
        // Starts from the 100 lines of the empty story, adds a line after page 100 and joins them
        // with LF only. So every input differs from the canonical CR LF bytes.
        std::vector<std::string> lines = qor::test::EmptyStoryLines();
        lines[0] = c.header;
        lines[1] = c.page;
        lines.push_back("a line after the last page");
        const std::string bytes = qor::test::JoinLines(lines, "\n");
        const qor::StoryReadResult story = qor::ReadStory(bytes);
        // Both readers parse the same bytes. The first gives a Story, and the second gives the
        // fields that the save takes directly.
        const qor::StoryFieldsResult fields = qor::ReadStoryFields(bytes);
        ASSERT_TRUE(story.ok() && fields.ok()) << c.name << ": " << story.error.reason;
        qor::SaveStoryFile(path, *fields.story);
        // Saving the fields must give exactly the bytes that WriteStory gives for the story read
        // from the same input.
        EXPECT_EQ(ReadBytes(path), qor::WriteStory(*story.story)) << c.name;
        // The texts reached through `Text()` must match the parsed texts, shown here for the title
        // and page 1's first link.
        EXPECT_EQ(fields.story->title.Text(), story.story->title) << c.name;
        EXPECT_EQ(fields.story->pages[0].links[0].text.Text(), story.story->pages[0].links[0].text) << c.name;
    }
}

TEST(SaveStoryFileTest, replacesAnOldFileAndLeavesNothingBeside)
{
    TempFolder tmp;
    const fs::path path = tmp.path() / "story.qor";
    // The long first title makes the first file longer than the second. Bytes left over from the
    // old file would then show in the comparison below.
    qor::SaveStoryFile(path.string(), SampleStory("a much longer first title"));
    // Sets the mode to owner read/write plus group read. The second save must keep these exact
    // bits on the replaced file.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    qor::SaveStoryFile(path.string(), SampleStory("second"));
    EXPECT_EQ(ReadBytes(path), qor::WriteStory(SampleStory("second")));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Only story.qor may remain, with no temporary or backup file next to it.
    EXPECT_EQ(EntryCount(tmp.path()), 1u);
}

// The reader takes no file over its limit: a story whose file would be larger
// is refused before anything is written, since it could never be opened again.
TEST(SaveStoryFileTest, aStoryLargerThanTheReaderTakesIsRefusedAndTheOldFileStays)
{
    TempFolder tmp;
    const fs::path path = tmp.path() / "story.qor";
    qor::SaveStoryFile(path.string(), SampleStory("old"));
    qor::Story big = SampleStory("big");
    // Page 4's message alone is MaxReadBytes long. With the header and the other 99 lines, the
    // file would exceed the reader's limit.
    big.pages[3].message.assign(qor::MaxReadBytes, 'x');
    try {
        qor::SaveStoryFile(path.string(), big);
        ADD_FAILURE() << "no error";
    } catch (const qor::FileError& e) {
        // The file would be only slightly over the limit, so both the Japanese text and the
        // English description show it as the same MiB figure as the limit.
        EXPECT_EQ(e.text(), "ストーリーファイルが 256 MiB になり、読み込める上限の 256 MiB を超えるので保存できません");
        EXPECT_EQ(e.Describe().rfind("the story file would be 256 MiB (", 0), 0u) << e.Describe();
    }
    // The refused save must not touch the earlier file. Its bytes stay those of "old", and it is
    // still the only entry.
    EXPECT_EQ(ReadBytes(path), qor::WriteStory(SampleStory("old")));
    EXPECT_EQ(EntryCount(tmp.path()), 1u);
}

TEST(SaveStoryFileTest, followsASymbolicLinkAndKeepsIt)
{
    TempFolder tmp;
    const fs::path real = tmp.path() / "real.qor";
    const fs::path link = tmp.path() / "link.qor";
    qor::SaveStoryFile(real.string(), SampleStory("old"));
    fs::create_symlink(real, link);
    // Saving through the link must write the file it points to, while the link itself stays a
    // symbolic link.
    qor::SaveStoryFile(link.string(), SampleStory("new"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(ReadBytes(real), qor::WriteStory(SampleStory("new")));
}

// `prepare` puts an obstacle into the temporary folder, and `relativePath` is where the save then
// tries to create the story.
struct UncreatableCase {
    const char* name;
    void (*prepare)(const fs::path& folder);
    const char* relativePath;
};

class SaveStoryFileUncreatableTest : public testing::TestWithParam<UncreatableCase> {};

TEST_P(SaveStoryFileUncreatableTest, failsWithCannotCreateAndChangesNothing)
{
    TempFolder tmp;
    GetParam().prepare(tmp.path());
    // The count is taken after `prepare`, so the check at the end sees only what the failed save
    // added.
    const std::size_t before = EntryCount(tmp.path());
    const std::string path = (tmp.path() / GetParam().relativePath).string();
    // The error must begin "cannot create <path>"; the system's reason follows.
    ExpectFileError([&] { qor::SaveStoryFile(path, SampleStory("x")); },
                    "cannot create " + path);
    EXPECT_EQ(EntryCount(tmp.path()), before);
}

// Three obstacles: a folder at the file's path, a regular file where a parent folder should be,
// and a parent folder that doesn't exist. The last lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveStoryFileUncreatableTest,
    testing::Values(
        UncreatableCase{"folder_where_the_file_goes",
                        [](const fs::path& f) { fs::create_directory(f / "story.qor"); }, "story.qor"},
        UncreatableCase{"file_where_the_folder_goes",
                        [](const fs::path& f) { qor::WriteFile((f / "stories").string(), "x", qor::InPlace); },
                        "stories/story.qor"},
        UncreatableCase{"missing_folder", [](const fs::path&) {}, "missing/story.qor"}),
    [](const auto& info) { return std::string(info.param.name); });

// Writes to /dev/full always fail with ENOSPC. The error must therefore say "cannot write", not
// "cannot create", and the device node must still be a character device afterwards.
TEST(SaveStoryFileTest, aFullDeviceFailsWithWriteErrorAndStaysADevice)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    ExpectFileError([] { qor::SaveStoryFile("/dev/full", SampleStory("x")); },
                    "cannot write /dev/full: " + std::string(std::strerror(ENOSPC)));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// A small tmpfs of its own: full disks and read-only folders as root.
class SmallDiskTest : public testing::Test {
protected:
    // Mounts a 64 KiB tmpfs inside the temporary folder. That needs root, so the test is skipped
    // when the mount fails. A good story is saved first so that failed saves can be compared
    // against it.
    void SetUp() override
    {
        mountPoint_ = tmp_.path() / "disk";
        fs::create_directory(mountPoint_);
        if (::mount("tmpfs", mountPoint_.c_str(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        // This is set only after a successful mount, so TearDown never unmounts a plain folder.
        mounted_ = true;
        path_ = (mountPoint_ / "story.qor").string();
        qor::SaveStoryFile(path_, SampleStory("good"));
        good_ = ReadBytes(path_);
    }
    void TearDown() override
    {
        // MNT_DETACH unmounts even if the file system is still busy. TearDown runs before `tmp_`
        // is destroyed, so the mount is gone before remove_all walks the folder.
        if (mounted_)
            ::umount2(mountPoint_.c_str(), MNT_DETACH);
    }

    // The good file must keep its bytes and be the only entry on the small disk.
    void ExpectGoodFileIntact()
    {
        EXPECT_EQ(ReadBytes(path_), good_);
        EXPECT_EQ(EntryCount(mountPoint_), 1u);
    }

    TempFolder tmp_;
    fs::path mountPoint_;
    bool mounted_ = false;
    std::string path_;
    std::string good_;
};

TEST_F(SmallDiskTest, aFullDiskFailsWithWriteErrorAndKeepsTheOldFile)
{
    qor::Story big = SampleStory("big");
    // A 200 KiB message can't fit on a 64 KiB disk, so the write fails partway. Only the "cannot
    // write " prefix is checked.
    big.pages[5].message.assign(200 * 1024, 'a');
    ExpectFileError([&] { qor::SaveStoryFile(path_, big); }, "cannot write ");
    ExpectGoodFileIntact();
}

TEST_F(SmallDiskTest, aReadOnlyFolderFailsWithCannotCreateAndKeepsTheOldFile)
{
    // Remounts the same tmpfs read-only. The existing file can still be read, but no new file can
    // be made beside it, so the save fails at creation.
    ASSERT_EQ(::mount(nullptr, mountPoint_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k"), 0)
        << std::strerror(errno);
    ExpectFileError([&] { qor::SaveStoryFile(path_, SampleStory("new")); },
                    "cannot create " + path_);
    ExpectGoodFileIntact();
}

} // namespace
