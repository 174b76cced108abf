// Story map of a full story (99 pages, five links each): the check, the
// graph, Graphviz's layout and the drawing into a scene, as the map window
// does after an edit. Bar: under 200 ms.
//   QT_QPA_PLATFORM=offscreen ./map_bench
#include <QApplication>
#include <QGraphicsScene>

#include <benchmark/benchmark.h>

#include <random>

#include "map/map_layout.h"
#include "map/map_scene.h"
#include "map/story_map.h"
#include "story/story_check.h"

namespace {

// Every page has a message, five links and, on every seventh page, a timer.
// forwardShare of the links lead a few pages on, as gamebooks mostly do; the
// rest lead anywhere.
qor::Story FullStory(double forwardShare)
{
    std::mt19937 random(20241215);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    std::uniform_int_distribution<int> anyPage(1, qor::PageCount);
    std::uniform_int_distribution<int> step(1, 8);
    qor::Story story;
    story.title = "bench";
    for (int p = 0; p < qor::PageCount; ++p) {
        qor::Page& page = story.pages[p];
        page.message = "\x82\xA0\x82\xE9\x93\xFA\x81\x41\x90\x58\x82\xCC\x92\x86\x82\xC5::<IMG SRC=a.jpg>";
        for (int k = 0; k < qor::LinkCount; ++k) {
            const int forward = p + 1 + step(random);
            page.links[k].text = "link " + std::to_string(k + 1);
            page.links[k].target = share(random) < forwardShare && forward <= qor::PageCount ? forward : anyPage(random);
        }
        if (p % 7 == 3) {
            page.timerSeconds = 30;
            page.timerTarget = p % 2 ? qor::CloseTarget : anyPage(random);
        }
    }
    return story;
}

void MapOfFullStory(benchmark::State& state)
{
    const qor::Story story = FullStory(static_cast<double>(state.range(0)) / 100.0);
    QGraphicsScene scene;
    for (auto _ : state) {
        const qor::StoryMap map = qor::BuildStoryMap(story, qor::CheckStory(story, ""));
        const qor::MapGeometry geometry = qor::LayOutStoryMap(map);
        qor::DrawStoryMap(scene, map, geometry);
        benchmark::DoNotOptimize(scene.items().size());
    }
}
// Argument: percent of links that lead a few pages on; 0 is links to anywhere.
BENCHMARK(MapOfFullStory)->Arg(80)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void LayoutOnly(benchmark::State& state)
{
    const qor::Story story = FullStory(static_cast<double>(state.range(0)) / 100.0);
    const qor::StoryMap map = qor::BuildStoryMap(story, qor::CheckStory(story, ""));
    for (auto _ : state)
        benchmark::DoNotOptimize(qor::LayOutStoryMap(map).nodes.size());
}
BENCHMARK(LayoutOnly)->Arg(80)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
