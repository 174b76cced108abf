// A folder of the story exchanged for a link to another folder, again and
// again, while the story is exported and published: no file from outside the
// story's folder may ever reach the pages or the game.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>

#include "generate/html_export.h"
#include "publish/publish_game.h"
#include "publish/svg_document.h"
#include "story/story_file.h"

namespace qor {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Both images begin with the PNG signature, so either passes as a raster image; only the bytes
// after it tell which file was read.
const std::string Png = "\x89PNG\r\n\x1A\n";
const std::string Harmless = Png + "harmless picture";
const std::string Secret = Png + "SECRET-from-outside";

TEST(FolderRace, AFolderExchangedWithALinkOutsideNeverLetsAFileIn)
{
    // mkdtemp replaces the trailing XXXXXX in place, so it needs this writable copy of the name.
    std::string name = (fs::temp_directory_path() / "qor-race-XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    const fs::path root = name;
    const fs::path story = root / "s";
    fs::create_directories(story / "pics");
    fs::create_directories(root / "outside");
    WriteBytes(story / "pics" / "a.png", Harmless);
    WriteBytes(root / "outside" / "a.png", Secret);
    fs::permissions(root / "outside" / "a.png", fs::perms(0600));
    // pics_alt starts as a link to outside; each exchange swaps which of the two names is the real
    // folder and which is the link.
    fs::create_directory_symlink("../outside", story / "pics_alt");

    Story pages;
    pages.pages[0].message = "<IMG SRC=\"pics/a.png\"><IMG SRC=\"./pics/a.png?2\">";
    pages.pages[0].links[0] = {"again", 1};
    const std::string storyPath = (story / "s.qor").string();
    SaveStoryFile(storyPath, pages);

    std::atomic<bool> stop{false};
    std::atomic<long> exchanges{0};
    std::thread exchanger([&] {
        // The directory descriptor lets renameat2 with RENAME_EXCHANGE swap both entries in one
        // step, so at any instant one of the two names is the link outside.
        const int folder = ::open(story.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        while (!stop.load(std::memory_order_relaxed)) {
            if (::renameat2(folder, "pics", folder, "pics_alt", RENAME_EXCHANGE) == 0)
                exchanges.fetch_add(1, std::memory_order_relaxed);
        }
        ::close(folder);
    });

    // Sixteen Base64 characters cover the first 12 bytes, the 8-byte signature plus "SECR", so
    // they differ from the harmless image's and finding them means secret bytes were embedded.
    const std::string secretInGame = Base64(Secret).substr(0, 16);
    int exported = 0;
    int published = 0;
    for (int run = 0; run < 200; ++run) {
        const fs::path site = root / ("site" + std::to_string(run));
        fs::create_directory(site);
        // Each run exports into a fresh site folder that is removed afterwards, so a copy seen
        // here came from this run only.
        ExportStory(pages, LinkStyle::Vertical, storyPath, (site / "index.htm").string(),
                    ImageSource{story.string(), nullptr, IsSvgDocument});
        const fs::path copied = site / "pics" / "a.png";
        // The copy may be absent when the export meets the link instead of the folder; only its
        // content is checked.
        if (fs::exists(copied)) {
            ++exported;
            EXPECT_EQ(ReadFile(copied), Harmless) << "export " << run;
        }
        fs::remove_all(site);

        const fs::path game = root / "game.html";
        PublishGame(pages, PlayerOptions{}, storyPath, game.string(), PublishFormat::PlayerFile);
        const std::string html = ReadFile(game);
        EXPECT_EQ(html.find(secretInGame), std::string::npos) << "game " << run;
        published += html.find(Base64(Harmless).substr(0, 16)) != std::string::npos;
    }
    stop = true;
    exchanger.join();

    // The race was run: the folders were exchanged throughout, and the
    // harmless image still came through now and then.
    EXPECT_GT(exchanges.load(), 1000);
    EXPECT_GT(exported + published, 0);
    fs::remove_all(root);
}

} // namespace
} // namespace qor
