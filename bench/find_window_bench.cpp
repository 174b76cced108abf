// The find window's list for 10,000 matches: from the search until the list
// is laid out and painted, on a story of 99 pages with 102 matches each and
// 64 KiB messages. Bar: under 100 ms (median). Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/find_window_bench [ROUNDS]
// Exit status 1 when the bar is missed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const qor::Story story = StoryWithMatches(102);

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
        pattern->setText(QString::fromUtf8("鍵"));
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
    const bool met = median < 100;
    std::printf("find window list of %d matches: median %.2f ms, best %.2f ms, CPU %.2f ms (bar 100 ms: %s)\n", rows,
                median, times.front(), cpu[cpu.size() / 2], met ? "met" : "MISSED");
    return met ? 0 : 1;
}
