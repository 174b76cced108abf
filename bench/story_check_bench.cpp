// Story check of a full story: 99 pages, each with a message and five links.
// The check runs on every "ストーリーの検査" and must stay far below a frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "story/story_check.h"

namespace {

qor::Story FullStory(bool withImages)
{
    qor::Story story;
    story.title = "bench";
    for (int p = 0; p < qor::PageCount; ++p) {
        qor::Page& page = story.pages[p];
        page.message = "page " + std::to_string(p + 1) + "::a longer line of text that the reader reads";
        if (withImages)
            page.message += "<IMG SRC=\"scene" + std::to_string(p % 10) + ".jpg\">";
        for (int k = 0; k < qor::LinkCount; ++k) {
            page.links[k].text = withImages && k == 0 ? "door.gif" : "choice " + std::to_string(k + 1);
            page.links[k].target = (p + k * 7 + 1) % qor::PageCount + 1;
        }
        page.timerSeconds = p % 3 == 0 ? 30 : 0;
        page.timerTarget = p % 2 == 0 ? qor::CloseTarget : (p + 2) % qor::PageCount + 1;
    }
    return story;
}

void CheckWithoutFolder(benchmark::State& state)
{
    const qor::Story story = FullStory(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(qor::CheckStory(story, ""));
}
BENCHMARK(CheckWithoutFolder)->Unit(benchmark::kMicrosecond);

// Every page shows two images, so the check looks for about 200 files.
void CheckWithImagesInFolder(benchmark::State& state)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "qor_check_bench";
    fs::create_directories(folder);
    for (int i = 0; i < 10; ++i)
        std::ofstream(folder / ("scene" + std::to_string(i) + ".jpg")) << "x";
    std::ofstream(folder / "door.gif") << "x";
    const qor::Story story = FullStory(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(qor::CheckStory(story, folder.string()));
    fs::remove_all(folder);
}
BENCHMARK(CheckWithImagesInFolder)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
