// Building and writing all game pages of a full story, beside floors measured
// in the same run: the same bytes into the same number of files with plain
// stdio, and with stdio into a new name renamed over the file's, which is what
// any writer must do that leaves each file its old or its new bytes.
// The bar (1.5x) is against the second floor.
// Usage: page_writing_bench [ROUNDS] [FOLDER]   (defaults: 40, a new folder in /tmp)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

#include "generate/html_export.h"
#include "platform/file_reading.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// 99 pages with content: 2 KiB messages of Shift_JIS text, tags and "::",
// five links each (one an image), a timer on every third page.
qor::Story FullStory()
{
    qor::Story story;
    story.title = "\x90\x58\x82\xCC\x96\x60\x8C\xAF";
    story.width = 640;
    story.height = 480;
    const std::string piece = "\x82\xA0\x82\xA2\x82\xA4 <B>bold</B>::<IMG SRC=forest.jpg> \x95\x5C ";
    for (int p = 0; p < qor::PageCount; ++p) {
        qor::Page& page = story.pages[static_cast<std::size_t>(p)];
        while (page.message.size() < 2048)
            page.message += piece;
        page.message.resize(2048);
        for (int k = 0; k < qor::LinkCount; ++k) {
            page.links[static_cast<std::size_t>(k)].text =
                k == 1 ? "door.jpg" : "<FONT color=\"red\">go " + std::to_string(k) + "</FONT>";
            page.links[static_cast<std::size_t>(k)].target = (p + k * 7) % qor::PageCount + 1;
        }
        if (p % 3 == 0) {
            page.timerSeconds = 30;
            page.timerTarget = p == 0 ? qor::CloseTarget : p;
        }
    }
    return story;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    std::string folder;
    if (argc > 2) {
        folder = argv[2];
        fs::create_directories(folder);
    } else {
        std::string tmpl = (fs::temp_directory_path() / "qor-page-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) {
            std::perror("mkdtemp");
            return 1;
        }
        folder = tmpl;
    }
    const std::string pagesFolder = folder + "/pages";
    const std::string floorFolder = folder + "/floor";
    fs::create_directories(pagesFolder);
    fs::create_directories(floorFolder);

    const qor::Story story = FullStory();
    const qor::LinkStyle style = qor::LinkStyle::HorizontalBar;
    const std::string indexPath = pagesFolder + "/index.htm";

    // The floor writes exactly the files the export writes, from bytes made beforehand.
    qor::ExportPages(story, style, indexPath);
    std::vector<std::pair<std::string, std::string>> files;
    std::size_t totalBytes = 0;
    for (const auto& entry : fs::directory_iterator(pagesFolder)) {
        std::string bytes;
        qor::ReadWholeFile(entry.path().string(), bytes);
        totalBytes += bytes.size();
        files.emplace_back(floorFolder + "/" + entry.path().filename().string(), std::move(bytes));
    }

    // Both sides write new files: rewriting a file over its old blocks makes
    // ext4 flush it on close, and that disk wait would drown what is measured.
    const auto emptyFolder = [](const std::string& f) {
        for (const auto& entry : fs::directory_iterator(f))
            fs::remove(entry.path());
    };
    const auto writePages = [&] {
        const Clock::time_point start = Clock::now();
        qor::ExportPages(story, style, indexPath);
        return MillisecondsSince(start);
    };
    const auto writeFloor = [&](bool renamed) {
        const Clock::time_point start = Clock::now();
        for (const auto& [path, bytes] : files) {
            const std::string written = renamed ? path + ".new" : path;
            std::FILE* f = std::fopen(written.c_str(), "wb");
            if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0
                || (renamed && std::rename(written.c_str(), path.c_str()) != 0)) {
                std::perror(path.c_str());
                std::exit(1);
            }
        }
        return MillisecondsSince(start);
    };

    std::vector<double> pagesMs;
    std::vector<double> floorMs;
    std::vector<double> renamedFloorMs;
    std::vector<double> buildMs;
    for (int r = 0; r < rounds; ++r) {
        // Rotate which goes first, so none always follows another's writes.
        for (int turn = 0; turn < 3; ++turn) {
            emptyFolder(pagesFolder);
            emptyFolder(floorFolder);
            switch ((r + turn) % 3) {
            case 0: pagesMs.push_back(writePages()); break;
            case 1: floorMs.push_back(writeFloor(false)); break;
            case 2: renamedFloorMs.push_back(writeFloor(true)); break;
            }
        }

        const Clock::time_point start = Clock::now();
        std::size_t built = qor::BuildIndexPage(story).size();
        for (int n = 1; n <= qor::PageCount; ++n)
            built += qor::BuildStoryPage(story, n, style).size();
        buildMs.push_back(MillisecondsSince(start));
        if (built == 0)
            return 1;
    }

    const double pages = Median(pagesMs);
    const double floor = Median(floorMs);
    const double renamedFloor = Median(renamedFloorMs);
    const double ratio = pages / renamedFloor;
    std::printf("files per round: %zu, bytes per round: %zu, rounds: %d, folder: %s\n", files.size(),
                totalBytes, rounds, folder.c_str());
    std::printf("build and write all pages:          %8.3f ms (median)\n", pages);
    std::printf("  of which building only:           %8.3f ms (median)\n", Median(buildMs));
    std::printf("stdio floor, same bytes:            %8.3f ms (median), ratio %.2fx\n", floor, pages / floor);
    std::printf("stdio into a new name, renamed:     %8.3f ms (median)\n", renamedFloor);
    std::printf("ratio: %.2fx (bar: 1.50x) %s\n", ratio, ratio <= 1.5 ? "PASS" : "FAIL");
    if (argc <= 2)
        fs::remove_all(folder);
    return ratio <= 1.5 ? 0 : 1;
}
