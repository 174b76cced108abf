// Publishing a full story as one player file: 99 pages with 2 KiB messages and
// 11 images of about 1 MB together, built, decoded, embedded and written.
// Prints the median time and the file's size against 1.4 x the images' bytes
// plus the story's text (UTF-8) and the player's own script and style.
// Usage: publish_bench [ROUNDS] [FOLDER]   (defaults: 30, a new folder in /tmp)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>
#include <time.h>
#include <unistd.h>

#include "publish/publish_game.h"
#include "publish/svg_document.h"
#include "story/story_file.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int ImageCount = 11;
constexpr std::size_t ImageBytes = 93 * 1024;

std::string ImageName(int i)
{
    return "scene" + std::to_string(i) + ".jpg";
}

// JPEG-like files: the JPEG signature, then bytes that do not compress, as in a photo.
std::size_t WriteImages(const fs::path& folder)
{
    // A fixed seed gives the same image bytes every run, so file sizes can be compared between
    // runs.
    std::mt19937 random(15);
    std::size_t total = 0;
    for (int i = 0; i < ImageCount; ++i) {
        // Starting from the four signature bytes and adding one byte per draw, each image ends at
        // exactly ImageBytes, so the 11 images total 11 × 95,232 = 1,047,552 bytes.
        std::string bytes = "\xFF\xD8\xFF\xE0";
        while (bytes.size() < ImageBytes)
            bytes += static_cast<char>(random());
        std::ofstream(folder / ImageName(i), std::ios::binary) << bytes;
        total += bytes.size();
    }
    return total;
}

// Shift_JIS prose, a break per sentence, an image and a bold word per page.
qor::Story FullStory()
{
    qor::Story story;
    story.title = "\x90\x58\x82\xCC\x96\x60\x8C\xAF";
    story.width = 640;
    story.height = 480;
    const std::string sentence =
            "\x90\x58\x82\xCC\x89\x9C\x82\xC9\x81\x41\x8C\xC3\x82\xA2\x8A\xD9\x82\xAA\x8C\x9A\x82\xC1\x82\xC4"
            "\x82\xA2\x82\xE9\x81\x42::";
    for (int p = 0; p < qor::PageCount; ++p) {
        qor::Page& page = story.pages[static_cast<std::size_t>(p)];
        // Image p % 11 spreads the images evenly: each of the 11 appears on 9 of the 99 pages.
        page.message = "<IMG SRC=" + ImageName(p % ImageCount) + " border=0>::<B>\x95\x5C</B>::";
        // Whole sentences are added while they still fit, so no multi-byte character is cut in
        // half.
        while (page.message.size() + sentence.size() <= 2048)
            page.message += sentence;
        // Pads the leftover bytes with '.' so every message is exactly 2048 bytes long.
        page.message.resize(2048, '.');
        for (int k = 0; k < qor::LinkCount; ++k) {
            page.links[static_cast<std::size_t>(k)].text =
                    k == 1 ? ImageName((p + 5) % ImageCount) : "\x90\xE6\x82\xD6 " + std::to_string(k);
            // Targets fall in 1..PageCount; for example, p = 98 and k = 4 give (98 + 28) % 99 + 1
            // = 28.
            page.links[static_cast<std::size_t>(k)].target = (p + k * 7) % qor::PageCount + 1;
        }
        // A timer goes on every third page, starting at page 0.
        if (p % 3 == 0) {
            page.timerSeconds = 30;
            page.timerTarget = p == 0 ? qor::CloseTarget : p;
        }
    }
    return story;
}

double CpuMilliseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    // Adds up the CPU time of all the process's threads, in milliseconds.
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Counts the decoded UTF-8 bytes of the title, messages and link texts, which is the text term of
// the size bound.
std::size_t TextBytes(const qor::Story& story)
{
    std::size_t total = qor::DecodeStoryText(story.title).utf8.size();
    for (const qor::Page& page : story.pages) {
        total += qor::DecodeStoryText(page.message).utf8.size();
        for (const qor::Link& link : page.links)
            total += qor::DecodeStoryText(link.text).utf8.size();
    }
    return total;
}

} // namespace

int main(int argc, char** argv)
{
    // A non-numeric argument makes atoi return 0, which is raised to 1, so the median index below
    // always exists.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    // The process id in the name keeps runs that happen at the same time apart.
    const fs::path folder = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / ("qor-publish-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::size_t imageBytes = WriteImages(folder);
    const qor::Story story = FullStory();
    const std::string out = (folder / "game.html").string();
    const std::string storyPath = (folder / "story.qor").string();
    qor::SaveStoryFile(storyPath, story);
    const qor::PlayerImages images{folder.string(), qor::IsSvgDocument};

    std::vector<double> buildTimes;
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        // Times only the in-memory build and throws the result away, so the file write is measured
        // separately below.
        const qor::PlayerFile file = qor::BuildPlayerFile(story, {}, images, qor::DecodeStoryText);
        buildTimes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(buildTimes.begin(), buildTimes.end());
    // Takes index size / 2, the upper middle value: with 30 rounds, that is index 15 of 0..29.
    std::printf("build only: median %.2f ms\n", buildTimes[buildTimes.size() / 2]);

    std::vector<double> times;
    std::vector<double> cpuTimes;
    for (int r = 0; r < rounds; ++r) {
        const double cpuStart = CpuMilliseconds();
        const auto start = Clock::now();
        const auto warnings = qor::PublishGame(story, {}, storyPath, out,
                                               qor::PublishFormat::PlayerFile);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        cpuTimes.push_back(CpuMilliseconds() - cpuStart);
        // Any warning ends the run with status 1, so only warning-free publishes are reported.
        if (!warnings.empty()) {
            std::fprintf(stderr, "unexpected warning: %s\n", qor::PlayerWarningEnglish(warnings.front()).c_str());
            return 1;
        }
    }
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());

    const std::size_t fileBytes = fs::file_size(out);
    const std::size_t textBytes = TextBytes(story);
    // An empty story with no image folder gives just the player's own script and style.
    const std::size_t playerBytes = qor::BuildPlayerFile(qor::Story{}, {}, {}, qor::DecodeStoryText).html.size();
    // With these images the image term is 1.4 × 1,047,552 ≈ 1,466,573 bytes, and the text and
    // player bytes are added to it.
    const double bound = 1.4 * static_cast<double>(imageBytes) + static_cast<double>(textBytes + playerBytes);
    std::printf("publish to a player file (99 pages, %d images, %zu bytes): median %.2f ms, min %.2f ms, max %.2f ms over %d rounds\n",
                ImageCount, imageBytes, times[times.size() / 2], times.front(), times.back(), rounds);
    std::printf("CPU time of the process per publish (what a busy machine does not inflate): median %.2f ms\n",
                cpuTimes[cpuTimes.size() / 2]);
    std::printf("file %zu bytes; bound 1.4 x images + text %zu + player %zu = %.0f bytes (ratio %.3f of the bound)\n",
                fileBytes, textBytes, playerBytes, bound, static_cast<double>(fileBytes) / bound);
    // Deletes only the folder the program made itself; a folder passed as an argument is kept.
    if (argc <= 2)
        fs::remove_all(folder);
    return 0;
}
