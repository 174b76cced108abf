// Story map of a full story (99 pages, five links each): the check, the
// graph, Graphviz's layout and the drawing into a scene, as the map window
// does after an edit (bar: under 200 ms); one edit on the map with its redraw
// (bar: under 100 ms) and a frame of a drag (bar: under 16 ms).
//   QT_QPA_PLATFORM=offscreen ./map_bench
#include <QApplication>
#include <QGraphicsScene>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <random>

#include "map/map_layout.h"
#include "map/story_map_window.h"
#include "story/map_edits.h"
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

// One edit on the map as the author makes it: a link removed (then put
// back), the map laid out and drawn again in the window, painted once.
// Bar: under 100 ms.
void MapEditAndRedraw(benchmark::State& state)
{
    qor::Story story = FullStory(0.8);
    qor::StoryMapWindow window([&story] { return story; },
                               [](const qor::Story& s) { return qor::CheckStory(s, ""); });
    window.resize(900, 700);
    window.show();
    window.Refresh();
    const qor::Link kept = story.pages[40].links[2];
    bool removed = false;
    for (auto _ : state) {
        if (removed)
            story.pages[40].links[2] = kept;
        else
            qor::RemoveLink(story, 40, 2);
        removed = !removed;
        window.Refresh();
        benchmark::DoNotOptimize(window.View->viewport()->grab().cacheKey());
    }
}
BENCHMARK(MapEditAndRedraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A drag from one page's box across the map: each pointer move draws the
// rubber line and paints the view. Bar: under 16 ms a frame (60 frames a second).
void DragFrame(benchmark::State& state)
{
    qor::Story story = FullStory(0.8);
    qor::StoryMapWindow window([&story] { return story; },
                               [](const qor::Story& s) { return qor::CheckStory(s, ""); });
    window.resize(900, 700);
    window.show();
    window.Refresh();
    QWidget* viewport = window.View->viewport();
    window.View->centerOn(window.pageBox(1).center());
    const QPoint start = window.View->mapFromScene(window.pageBox(1).center());
    QMouseEvent press(QEvent::MouseButtonPress, start, viewport->mapToGlobal(start), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    const qsizetype items = window.Scene->items().size();
    int step = 0;
    for (auto _ : state) {
        const QPoint at = start + QPoint(20 + (step % 300), 10 + (step % 200));
        ++step;
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        // Painted into a picture: what the screen would show, all of it.
        benchmark::DoNotOptimize(viewport->grab().cacheKey());
    }
    if (window.Scene->items().size() != items + 1)
        state.SkipWithError("the drag drew no rubber line");
    QMouseEvent release(QEvent::MouseButtonRelease, start, viewport->mapToGlobal(start), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
}
BENCHMARK(DragFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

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
