// Which file an image name finds in the story's folder, walked from the
// folder's handle: links followed only while they stay inside.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "story/image_files.h"

namespace qor {
namespace {

namespace fs = std::filesystem;

// Read reports these bytes as image/gif.
const std::string Gif = "GIF89a picture";

// The root holds the story folder (door.gif and art/deep/key.gif) and, beside it,
// outside/secret.gif, which is the target for links that leave the story folder.
class ImageFolderWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string name = (fs::temp_directory_path() / "qor-images-XXXXXX").string();
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        root_ = name;
        story_ = root_ / "story";
        fs::create_directories(story_ / "art" / "deep");
        fs::create_directories(root_ / "outside");
        Write(story_ / "door.gif", Gif);
        Write(story_ / "art" / "deep" / "key.gif", Gif);
        Write(root_ / "outside" / "secret.gif", Gif);
    }
    void TearDown() override { fs::remove_all(root_); }

    static void Write(const fs::path& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    fs::path root_;
    fs::path story_;
};

TEST_F(ImageFolderWalk, LinksCountWhileTheyStayInsideTheFolder)
{
    // Each case gives an optional step that makes links in the story folder, the name passed to
    // Find, and the problem that both Find and Read must report. For example, "../../door.gif"
    // placed in art/deep ends at story/door.gif and counts as inside, while
    // "../../../outside/secret.gif" placed there leaves the folder and gives Outside.
    const struct {
        const char* name;
        void (*prepare)(const fs::path& story);
        const char* reference;
        ImageProblem problem;
    } cases[] = {
        {"a file", nullptr, "door.gif", ImageProblem::None},
        {"a file two folders down", nullptr, "art/deep/key.gif", ImageProblem::None},
        {"a link to a file beside it", [](const fs::path& s) { fs::create_symlink("door.gif", s / "alias.gif"); },
         "alias.gif", ImageProblem::None},
        {"a link that climbs and comes back", [](const fs::path& s) { fs::create_symlink("../../door.gif", s / "art" / "deep" / "up.gif"); },
         "art/deep/up.gif", ImageProblem::None},
        {"a link to a folder inside", [](const fs::path& s) { fs::create_directory_symlink("art/deep", s / "short"); },
         "short/key.gif", ImageProblem::None},
        {"an absolute link into the folder",
         [](const fs::path& s) { fs::create_symlink(fs::canonical(s) / "art" / "deep" / "key.gif", s / "abs.gif"); },
         "abs.gif", ImageProblem::None},
        {"a chain of links", [](const fs::path& s) {
             // two.gif leads to one.gif, which leads to door.gif; the whole chain is followed and
             // stays inside.
             fs::create_symlink("door.gif", s / "one.gif");
             fs::create_symlink("one.gif", s / "two.gif");
         }, "two.gif", ImageProblem::None},
        {"a link to a file outside", [](const fs::path& s) { fs::create_symlink("../outside/secret.gif", s / "s.gif"); },
         "s.gif", ImageProblem::Outside},
        {"a link to a folder outside", [](const fs::path& s) { fs::create_directory_symlink("../outside", s / "pics"); },
         "pics/secret.gif", ImageProblem::Outside},
        {"a link inside a folder that climbs out",
         [](const fs::path& s) { fs::create_symlink("../../../outside/secret.gif", s / "art" / "deep" / "o.gif"); },
         "art/deep/o.gif", ImageProblem::Outside},
        {"an absolute link outside", [](const fs::path& s) { fs::create_symlink(fs::canonical(s) / ".." / "outside" / "secret.gif", s / "abs.gif"); },
         "abs.gif", ImageProblem::Outside},
        {"an absolute link to the system", [](const fs::path& s) { fs::create_symlink("/etc/passwd", s / "p.gif"); },
         "p.gif", ImageProblem::Outside},
        {"a link that names itself", [](const fs::path& s) { fs::create_symlink("loop.gif", s / "loop.gif"); },
         "loop.gif", ImageProblem::Unreadable},
        {"a dangling link", [](const fs::path& s) { fs::create_symlink("gone.gif", s / "d.gif"); }, "d.gif",
         ImageProblem::Missing},
        {"no such file", nullptr, "none.gif", ImageProblem::Missing},
        {"a file where a folder should be", nullptr, "door.gif/x.gif", ImageProblem::Missing},
        {"a folder", nullptr, "art", ImageProblem::NotAFile},
        {"a link to the folder itself", [](const fs::path& s) { fs::create_directory_symlink(".", s / "here.gif"); },
         "here.gif", ImageProblem::NotAFile},
        {"a pipe", [](const fs::path& s) { ::mkfifo((s / "p.gif").c_str(), 0600); }, "p.gif", ImageProblem::NotAFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every link an earlier case may have made is removed first, so each case starts from the
        // fixture's files. fs::remove deletes a link, not its target.
        for (const char* extra : {"alias.gif", "up.gif", "short", "abs.gif", "one.gif", "two.gif", "s.gif", "pics",
                                  "p.gif", "loop.gif", "d.gif", "here.gif", "art/deep/up.gif", "art/deep/o.gif"})
            fs::remove(story_ / extra);
        if (c.prepare)
            c.prepare(story_);
        // The folder is opened after the case's links are made.
        const ImageFolder folder(story_.string());
        ImageFile file = folder.Find(c.reference, false);
        EXPECT_EQ(file.problem, c.problem);
        std::string bytes;
        std::string_view type;
        // A 1024-byte limit and no checker. Read must give the same problem as Find, and bytes and
        // type are checked only when there is none.
        EXPECT_EQ(folder.Read(file, 1024, nullptr, bytes, type), c.problem);
        if (c.problem == ImageProblem::None) {
            EXPECT_EQ(bytes, Gif);
            EXPECT_EQ(type, "image/gif");
        }
    }
}

TEST_F(ImageFolderWalk, ReadCountsWhatItReadsAndTakesTheFileFoundOnly)
{
    const ImageFolder folder(story_.string());
    std::string bytes;
    std::string_view type;

    // Larger than the limit by what it holds.
    ImageFile file = folder.Find("door.gif", false);
    ASSERT_TRUE(file.found());
    // A limit one byte below the file's length gives TooLarge.
    EXPECT_EQ(folder.Read(file, Gif.size() - 1, nullptr, bytes, type), ImageProblem::TooLarge);

    // Grown since it was found: what is read is what counts.
    file = folder.Find("door.gif", false);
    // The file grows by 100 bytes after Find. The limit below is one byte short of the new length,
    // so the bytes read, not the length when found, decide TooLarge.
    Write(story_ / "door.gif", Gif + std::string(100, 'x'));
    EXPECT_EQ(folder.Read(file, Gif.size() + 99, nullptr, bytes, type), ImageProblem::TooLarge);
    // Found again with room to spare, the read succeeds, and file.size afterwards holds the grown
    // length.
    EXPECT_EQ(folder.Read(file = folder.Find("door.gif", false), 4096, nullptr, bytes, type), ImageProblem::None);
    EXPECT_EQ(file.size, Gif.size() + 100);

    // Another file put at the name since it was found is not read.
    file = folder.Find("door.gif", false);
    // The rename keeps the first file alive under another name while a new file takes door.gif.
    // Read of the earlier find then gives NotAFile and not the new file's bytes.
    fs::rename(story_ / "door.gif", story_ / "old.gif");
    Write(story_ / "door.gif", Gif);
    EXPECT_EQ(folder.Read(file, 4096, nullptr, bytes, type), ImageProblem::NotAFile);

    // An SVG is read up to its own limit only: checking it costs memory in proportion to it.
    Write(story_ / "big.svg", "<svg");
    // The limit passed is twice MaxSvgBytes, so the SVG's own limit decides. The checker here
    // accepts any text.
    fs::resize_file(story_ / "big.svg", MaxSvgBytes + 1);
    file = folder.Find("big.svg", false);
    EXPECT_EQ(folder.Read(file, MaxSvgBytes * 2, [](std::string_view) { return true; }, bytes, type),
              ImageProblem::TooLarge);
    // A file of exactly MaxSvgBytes is read, so that limit includes its own value.
    fs::resize_file(story_ / "big.svg", MaxSvgBytes);
    file = folder.Find("big.svg", false);
    EXPECT_EQ(folder.Read(file, MaxSvgBytes * 2, [](std::string_view) { return true; }, bytes, type),
              ImageProblem::None);

    // The file's permission bits come with it.
    fs::permissions(story_ / "door.gif", fs::perms(0640));
    file = folder.Find("door.gif", false);
    EXPECT_EQ(file.mode, 0640u);
}

} // namespace
} // namespace qor
