// The find window's list for 10,000 matches: from the search until the list
// is laid out and painted, on a story of 99 pages with 102 matches each and
// 64 KiB messages. Bar: under 100 ms (median). Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/find_window_bench [ROUNDS]
// With --one-line BYTES the story is one message of that many bytes of
// "ab " (a match every three characters, all on one line), searched for "ab";
// bar: under 1 s.
// Exit status 1 when the bar is missed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <ctime>
#include <vector>

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QTreeView>

#include "app/find_window.h"
#include "encoding/sjis_text.h"

namespace {

qor::Story StoryWithMatches(int perPage)
{
    const std::string key = qor::EncodeSjis(QString::fromUtf8("鍵"));
    const std::string filler = qor::EncodeSjis(QString::fromUtf8("ソファの上に表がある。古い館の廊下::"));
    qor::Story story;
    for (qor::Page& page : story.pages) {
        const std::size_t every = 64 * 1024 / static_cast<std::size_t>(perPage);
        for (int m = 0; m < perPage; ++m) {
            while (page.message.size() + filler.size() < every * static_cast<std::size_t>(m + 1))
                page.message += filler;
            page.message += key;
        }
    }
    return story;
}

// This process's CPU time, which a busy machine inflates less than the wall clock.
double CpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

qor::Story OneLineStory(std::size_t bytes)
{
    qor::Story story;
    std::string& message = story.pages[0].message;
    while (message.size() + 3 <= bytes)
        message += "ab ";
    return story;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int rounds = 15;
    std::size_t oneLine = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--one-line" && i + 1 < argc)
            oneLine = static_cast<std::size_t>(std::atoll(argv[++i]));
        else
            rounds = std::max(1, std::atoi(argv[i]));
    }
    const qor::Story story = oneLine > 0 ? OneLineStory(oneLine) : StoryWithMatches(102);
    const QString wanted = oneLine > 0 ? QStringLiteral("ab") : QString::fromUtf8("鍵");
    const double bar = oneLine > 0 ? 1000 : 100;

    qor::FindHost host;
    host.story = [&] { return story; };
    host.showMatch = [](const qor::TextMatch&) {};
    host.applyStory = [](const qor::Story&, const QString&) {};
    qor::FindWindow window(host, nullptr);
    window.show();
    auto* pattern = window.findChild<QLineEdit*>(QStringLiteral("patternEdit"));
    auto* list = window.findChild<QTreeView*>(QStringLiteral("resultList"));

    std::vector<double> times;
    std::vector<double> cpu;
    int rows = 0;
    for (int r = 0; r < rounds; ++r) {
        pattern->setText(QStringLiteral("x"));  // an empty list between rounds
        window.search();
        const double cpuStart = CpuMilliseconds();
        const auto start = std::chrono::steady_clock::now();
        pattern->setText(wanted);
        window.search();
        list->viewport()->grab();  // lays out and paints the visible rows
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        times.push_back(took.count());
        cpu.push_back(CpuMilliseconds() - cpuStart);
        rows = list->model()->rowCount();
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    const double median = times[times.size() / 2];
    const bool met = median < bar;
    std::printf("find window list of %d matches%s: median %.2f ms, best %.2f ms, CPU %.2f ms (bar %.0f ms: %s)\n",
                rows, oneLine > 0 ? " on one line" : "", median, times.front(), cpu[cpu.size() / 2], bar,
                met ? "met" : "MISSED");
    return met ? 0 : 1;
}
