// Writing the player file and the ZIP: the archive a host unpacks, and failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>

#include "platform/file_error.h"
#include "publish/publish_game.h"
#include "story/story_file.h"

namespace qor {
namespace {

// Reads the whole file in binary mode, so the bytes compare exactly; the stream buffer is copied
// in one insertion.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Each test gets a fresh folder holding an image and a story file saved from story_, whose first
// page shows that image; PublishGame is given both story_ and the saved file's path.
class PublishGameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A folder of its own: another checkout's run of the same test may be going on.
        std::string name = (std::filesystem::temp_directory_path() / "qor-publish-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place and creates the folder; on null the ASSERT ends
        // SetUp and the test body does not run.
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        folder_ = name;
        // The first page's message names this image by a bare file name, and the image lies beside
        // the story file.
        std::ofstream(folder_ / "door.jpg", std::ios::binary) << "\xFF\xD8\xFF\xE0jpeg";
        // The title is set as raw stored bytes, not as UTF-8.
        story_.title = "\x83\x65\x83\x58\x83\x67";
        story_.pages[0].message = "<IMG SRC=door.jpg>";
        story_.pages[0].links[0] = {"on", 1};
        // Tests that change story_ save it again, so the file at StoryPath holds what is passed
        // in.
        SaveStoryFile(StoryPath(), story_);
    }
    // Removes the folder with everything the test wrote in it, unpacked archives included.
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string StoryPath() const { return (folder_ / "s.qor").string(); }

    std::filesystem::path folder_;
    Story story_;
};

// Only the last extension decides, in any letter case: a .zip folder above a file without one, a
// bare "zip", and a .txt after .html give no format.
TEST(PublishFormat, ComesFromTheExtension)
{
    const struct {
        const char* path;
        std::optional<PublishFormat> format;
    } cases[] = {
        {"game.html", PublishFormat::PlayerFile}, {"dir/GAME.HTM", PublishFormat::PlayerFile},
        {"game.zip", PublishFormat::Zip},         {"a.b/Game.Zip", PublishFormat::Zip},
        {"game.qor", std::nullopt},               {"zip", std::nullopt},
        {"dir.zip/game", std::nullopt},           {"game.html.txt", std::nullopt},
    };
    // The path printed with a failure names the case.
    for (const auto& c : cases)
        EXPECT_EQ(PublishFormatOf(c.path), c.format) << c.path;
}

// Publishes one story both ways with the same options, then checks the archive with the system's
// unzip tool, which must be installed.
TEST_F(PublishGameTest, TheZipHoldsTheSamePlayerFileAsIndexHtmlForAStandardTool)
{
    const std::filesystem::path html = folder_ / "game.html";
    const std::filesystem::path zip = folder_ / "game.zip";
    // No warnings are expected from either publish.
    EXPECT_TRUE(PublishGame(story_, PlayerOptions{.style = LinkStyle::Horizontal}, StoryPath(), html.string(), PublishFormat::PlayerFile)
                    .empty());
    EXPECT_TRUE(PublishGame(story_, PlayerOptions{.style = LinkStyle::Horizontal}, StoryPath(), zip.string(), PublishFormat::Zip).empty());

    const std::filesystem::path unpacked = folder_ / "unpacked";
    // unzip -t checks the archive without writing anything; the single quotes assume the temporary
    // path holds no quote.
    const std::string test = "unzip -tq '" + zip.string() + "' > /dev/null";
    ASSERT_EQ(std::system(test.c_str()), 0);
    const std::string unpack = "unzip -q '" + zip.string() + "' -d '" + unpacked.string() + "'";
    ASSERT_EQ(std::system(unpack.c_str()), 0);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(unpacked))
        names.push_back(entry.path().filename().string());
    // The archive holds one entry and nothing else, so the image must travel inside the player
    // file.
    EXPECT_EQ(names, std::vector<std::string>{"index.html"});
    // Readable by all, written only by its owner: the entry carries 0644.
    EXPECT_EQ(std::filesystem::status(unpacked / "index.html").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
                      | std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    // The unpacked entry equals the player file byte for byte, and the image sits in it as a
    // base64 data URL.
    const std::string player = ReadFile(html);
    EXPECT_EQ(ReadFile(unpacked / "index.html"), player);
    EXPECT_NE(player.find("data:image/jpeg;base64,"), std::string::npos);
}

// A new game is no more open than the story or any image it holds; a game
// written again keeps the bits its owner gave it.
TEST_F(PublishGameTest, ANewGameIsNoMoreOpenThanItsStoryAndImages)
{
    // The expected game mode is the story mode ANDed with the image mode: 0660 & 0640 gives 0640,
    // and 0644 & 0600 gives 0600.
    const struct {
        const char* name;
        mode_t story;
        mode_t image;
        mode_t game;
    } cases[] = {
        {"both open", 0644, 0644, 0644},
        {"a private story", 0600, 0644, 0600},
        {"a private image", 0644, 0600, 0600},
        {"for the group", 0660, 0640, 0640},
    };
    // A fixed umask stops each machine's own mask from taking away different bits; the old mask is
    // set back at the end.
    const mode_t mask = ::umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::permissions(StoryPath(), std::filesystem::perms(c.story));
        std::filesystem::permissions(folder_ / "door.jpg", std::filesystem::perms(c.image));
        for (const char* name : {"game.html", "game.zip"}) {
            const std::filesystem::path game = folder_ / name;
            // Removing the game first makes each publish create a new file, which is the case the
            // mode rule applies to.
            std::filesystem::remove(game);
            // Both names carry an extension PublishFormatOf knows, so the optional holds a value.
            PublishGame(story_, PlayerOptions{}, StoryPath(), game.string(),
                        *PublishFormatOf(game.string()));
            struct stat st{};
            ASSERT_EQ(::stat(game.c_str(), &st), 0);
            // Only the permission bits are compared, not the file type bits.
            EXPECT_EQ(st.st_mode & 0777, c.game) << name;
        }
    }
    // A rewrite over an existing 0604 game from a 0600 story keeps 0604, even though a new file
    // would get 0600.
    std::filesystem::permissions(folder_ / "game.html", std::filesystem::perms(0604));
    std::filesystem::permissions(StoryPath(), std::filesystem::perms(0600));
    PublishGame(story_, PlayerOptions{}, StoryPath(), (folder_ / "game.html").string(), PublishFormat::PlayerFile);
    struct stat st{};
    ::stat((folder_ / "game.html").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
    ::umask(mask);
}

// Title, message and link text all carry references; the image is found only if the reference in
// its name is read as é.
TEST_F(PublishGameTest, CharactersKeptAsReferencesAreTheirCharactersAlsoInImageNames)
{
    // The name a browser reads from <IMG SRC=caf&#233;.png> is the file café.png; a PNG link text is a tag.
    std::ofstream(folder_ / "caf\xC3\xA9.png", std::ios::binary) << "\x89PNG\r\n\x1A\npng";
    // The player's <title> shows the reference as its character, in UTF-8.
    story_.title = "Caf&#233;";
    story_.pages[0].message = "He said&#58;::<IMG SRC=caf&#233;.png>";
    story_.pages[0].links[1] = {"<IMG SRC=caf&#233;.png border=0>", 1};
    // Saved again so the story file holds the new message and link.
    SaveStoryFile(StoryPath(), story_);
    const std::filesystem::path html = folder_ / "game.html";
    const std::vector<PlayerWarning> warnings =
            PublishGame(story_, PlayerOptions{}, StoryPath(), html.string(), PublishFormat::PlayerFile);
    // Any warning fails the test, naming its page, subject and type.
    for (const PlayerWarning& warning : warnings)
        ADD_FAILURE() << "page " << warning.page << ": " << warning.subject << " " << static_cast<int>(warning.type);
    const std::string player = ReadFile(html);
    EXPECT_NE(player.find("<title>Caf\xC3\xA9</title>"), std::string::npos);
    // The PNG named through a reference was found and embedded.
    EXPECT_NE(player.find("data:image/png;base64,"), std::string::npos);
    // The message stays in stored form for the player's script, its colon a reference the page shows as ":".
    EXPECT_NE(player.find("He said\\u0026#58;::"), std::string::npos);
}

// There are three ways to fail: a folder stands where the file goes, the parent folder is missing,
// or the target is /dev/full, where every write fails for lack of space.
TEST_F(PublishGameTest, AFailedWriteThrowsAFileError)
{
    // A folder with the target's name makes opening it as a file fail.
    std::filesystem::create_directory(folder_ / "taken.html");
    const struct {
        std::string path;
        PublishFormat format;
    } cases[] = {
        {(folder_ / "taken.html").string(), PublishFormat::PlayerFile},
        {(folder_ / "no-such-folder" / "game.zip").string(), PublishFormat::Zip},
        {"/dev/full", PublishFormat::PlayerFile},
    };
    for (const auto& c : cases)
        EXPECT_THROW(PublishGame(story_, PlayerOptions{}, StoryPath(), c.path, c.format), FileError) << c.path;

}

} // namespace
} // namespace qor
