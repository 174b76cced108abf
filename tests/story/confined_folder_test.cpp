// Writing into a folder without leaving it: what each kind of thing already
// at a name, or on the way to it, gets, and the modes of the files written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/file_reading.h"
#include "platform/file_writing.h"
#include "story/confined_folder.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh folder from mkdtemp with "site" to write into and "outside" holding
// o.txt. The cases check that o.txt never changes.
class ConfinedFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "qor-confined-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        fs::create_directories(root_ / "site");
        fs::create_directories(root_ / "outside");
        qor::WriteFile((root_ / "outside" / "o.txt").string(), "outside", qor::InPlace);
    }
    void TearDown() override
    {
        std::error_code ec;
        // The error code keeps a failed cleanup from throwing.
        fs::remove_all(root_, ec);
    }

    std::string Read(const fs::path& path) const
    {
        std::string bytes;
        EXPECT_TRUE(qor::ReadWholeFile(path.string(), bytes)) << path;
        return bytes;
    }

    static mode_t ModeOf(const fs::path& path)
    {
        // lstat describes a link itself, not what it points to. Only the permission and special
        // bits are returned.
        struct stat st{};
        ::lstat(path.c_str(), &st);
        return st.st_mode & 07777;
    }

    static mode_t Umask()
    {
        // The mask can only be read by setting it, so it is set to 0 and put back at once.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mask;
    }

    std::vector<std::string> OutsideNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root_ / "outside"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root_;
};

TEST_F(ConfinedFolderTest, WhatIsAtTheNameOrOnTheWayDecidesTheOutcome)
{
    using Outcome = qor::ConfinedFolder::Outcome;
    // The mode a newly created file should get; with a umask of 022 it is 0644, and with 077 it is
    // 0600.
    const mode_t fresh = 0644 & ~Umask();
    const struct {
        const char* name;
        const char* relative;
        void (*prepare)(const fs::path& site);
        Outcome replaced;   // what Replace does
        Outcome created;    // what CreateNew does
        // 0 means a fresh file's mode, since no case expects mode 0 itself.
        mode_t mode;        // of the file afterwards, when written (0: a fresh file's)
    } cases[] = {
        {"nothing there", "a.htm", [](const fs::path&) {}, Outcome::Written, Outcome::Written, 0},
        {"new folders on the way", "x/y/a.jpg", [](const fs::path&) {}, Outcome::Written, Outcome::Written, 0},
        {"a file keeps its permissions", "a.htm",
         [](const fs::path& site) {
             qor::WriteFile((site / "a.htm").string(), "old", qor::InPlace);
             fs::permissions(site / "a.htm", fs::perms(0664));
         },
         Outcome::Written, Outcome::Exists, 0664},
        {"a private file stays private", "a.htm",
         [](const fs::path& site) {
             qor::WriteFile((site / "a.htm").string(), "old", qor::InPlace);
             fs::permissions(site / "a.htm", fs::perms(0600));
         },
         Outcome::Written, Outcome::Exists, 0600},
        {"a link to a file outside is replaced", "a.htm",
         [](const fs::path& site) { fs::create_symlink("../outside/o.txt", site / "a.htm"); }, Outcome::Written,
         Outcome::Exists, 0},
        {"a dangling link is replaced", "a.htm",
         [](const fs::path& site) { fs::create_symlink("../outside/new.txt", site / "a.htm"); }, Outcome::Written,
         Outcome::Exists, 0},
        {"a link to a folder outside on the way", "pics/a.jpg",
         [](const fs::path& site) { fs::create_directory_symlink("../outside", site / "pics"); },
         Outcome::LinkOnTheWay, Outcome::LinkOnTheWay, 0},
        {"a link deeper on the way", "x/pics/a.jpg",
         [](const fs::path& site) {
             fs::create_directories(site / "x");
             fs::create_directory_symlink("../../outside", site / "x" / "pics");
         },
         Outcome::LinkOnTheWay, Outcome::LinkOnTheWay, 0},
        {"a file where a folder goes", "pics/a.jpg",
         [](const fs::path& site) { qor::WriteFile((site / "pics").string(), "file", qor::InPlace); }, Outcome::LinkOnTheWay,
         Outcome::LinkOnTheWay, 0},
    };
    for (const auto& c : cases) {
        // Every case runs twice, once through Replace and once through CreateNew, on a rebuilt
        // site.
        for (const bool replace : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (replace ? ", replace" : ", create"));
            const fs::path site = root_ / "site";
            fs::remove_all(site);
            fs::create_directories(site);
            c.prepare(site);
            int error = 0;
            // On failure the optional is empty and error holds the errno value.
            std::optional<qor::ConfinedFolder> folder = qor::ConfinedFolder::Open(site.string(), error);
            ASSERT_TRUE(folder) << error;
            // Replace overwrites an existing file and keeps its mode. A link at the name is
            // replaced by a regular file, while a link or file where a folder belongs gives
            // LinkOnTheWay. CreateNew reports Exists for anything already at the name, a dangling
            // link included.
            const Outcome outcome = replace ? folder->Replace(c.relative, "new") : folder->CreateNew(c.relative, "new");
            EXPECT_EQ(outcome, replace ? c.replaced : c.created);
            if (outcome == Outcome::Written) {
                EXPECT_EQ(Read(site / c.relative), "new");
                EXPECT_FALSE(fs::is_symlink(site / c.relative));
                EXPECT_EQ(ModeOf(site / c.relative), c.mode ? c.mode : fresh);
            }
            // Whatever the outcome, nothing new appears outside and o.txt keeps its bytes.
            EXPECT_EQ(OutsideNames(), std::vector<std::string>{"o.txt"});
            EXPECT_EQ(Read(root_ / "outside" / "o.txt"), "outside");
            // No entry whose name starts with ".qor-save-" may be left anywhere in the site.
            for (const auto& entry : fs::recursive_directory_iterator(site))
                EXPECT_EQ(entry.path().filename().string().rfind(".qor-save-", 0), std::string::npos);
        }
    }
}

TEST_F(ConfinedFolderTest, AFolderOrAReadOnlyFileAtTheNameIsRefusedWithTheReason)
{
    const fs::path site = root_ / "site";
    fs::create_directory(site / "folder.htm");
    qor::WriteFile((site / "locked.htm").string(), "locked", qor::InPlace);
    // Read-only for its owner, so creating over it fails.
    fs::permissions(site / "locked.htm", fs::perms::owner_read);
    int error = 0;
    std::optional<qor::ConfinedFolder> folder = qor::ConfinedFolder::Open(site.string(), error);
    ASSERT_TRUE(folder);
    const struct {
        const char* name;
        std::string describe;
    } cases[] = {
        {"folder.htm", "cannot create " + (site / "folder.htm").string() + ": Is a directory"},
        {"locked.htm", "cannot create " + (site / "locked.htm").string() + ": Permission denied"},
    };
    for (const auto& c : cases) {
        try {
            folder->Replace(c.name, "new");
            ADD_FAILURE() << c.name;
        } catch (const qor::FileError& e) {
            // The message is "cannot create", the full path, then the system's text for the error.
            EXPECT_EQ(e.Describe(), c.describe);
        }
    }
    // The refused file keeps its old bytes.
    EXPECT_EQ(Read(site / "locked.htm"), "locked");
}

// A page that already holds its bytes is left alone: an export over an
// unchanged one writes nothing, and the file's time and inode stay.
TEST_F(ConfinedFolderTest, AFileThatAlreadyHoldsTheBytesIsLeftAsItIs)
{
    const fs::path page = root_ / "site" / "01.htm";
    qor::WriteFile(page.string(), "same", qor::InPlace);
    struct stat before{};
    ASSERT_EQ(::stat(page.c_str(), &before), 0);
    int error = 0;
    std::optional<qor::ConfinedFolder> folder = qor::ConfinedFolder::Open((root_ / "site").string(), error);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->Replace("01.htm", "same"), qor::ConfinedFolder::Outcome::Written);
    struct stat after{};
    ASSERT_EQ(::stat(page.c_str(), &after), 0);
    // The same inode shows that the file was not replaced.
    EXPECT_EQ(after.st_ino, before.st_ino);
    // Different bytes are written as usual.
    EXPECT_EQ(folder->Replace("01.htm", "sane"), qor::ConfinedFolder::Outcome::Written);
    EXPECT_EQ(Read(page), "sane");
}

TEST_F(ConfinedFolderTest, AFolderThatCannotBeOpenedSaysWhy)
{
    int error = 0;
    EXPECT_FALSE(qor::ConfinedFolder::Open((root_ / "none").string(), error));
    // A missing folder reports ENOENT, and a plain file in its place ENOTDIR.
    EXPECT_EQ(error, ENOENT);
    qor::WriteFile((root_ / "file").string(), "x", qor::InPlace);
    EXPECT_FALSE(qor::ConfinedFolder::Open((root_ / "file").string(), error));
    EXPECT_EQ(error, ENOTDIR);
}

} // namespace
