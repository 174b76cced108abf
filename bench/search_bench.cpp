// Find and replace over a large story (99 pages with 64 KiB messages of
// Japanese text with stored line breaks and 0x5C trail bytes).
// Bars: finding a word in under 30 ms; replacing a word that occurs 10,000
// times in under 100 ms; finding a word 10,000 times in one 6 MB message
// without a line break and making each match's context, as `qor find`
// prints it, in under 100 ms; each the median of the rounds, decoding included.
// Exit status 1 when a bar is missed.
// Usage: search_bench [ROUNDS]   (default 21)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "encoding/sjis_codec.h"
#include "encoding/utf16.h"
#include "search/story_replace.h"
#include "search/story_search.h"

namespace {

constexpr std::size_t MessageBytes = 64 * 1024;

// `word` placed `occurrences` times in all, spread evenly over the pages.
qor::Story LargeStory(const std::string& word, int occurrences)
{
    const std::string piece = qor::EncodeSjisFromUtf8("ソファの上に表がある。古い館の廊下::")
                              + "<IMG SRC=\"door.jpg\" border=0> text ";
    qor::Story story;
    story.title = qor::EncodeSjisFromUtf8("ソ表 benchmark");
    const int perPage = occurrences / qor::PageCount;
    int left = occurrences - perPage * qor::PageCount;
    for (qor::Page& page : story.pages) {
        int here = perPage + (left-- > 0 ? 1 : 0);
        const std::size_t every = MessageBytes / static_cast<std::size_t>(here + 1);
        std::size_t nextWord = every;
        while (page.message.size() + piece.size() + word.size() <= MessageBytes) {
            page.message += piece;
            if (here > 0 && page.message.size() >= nextWord) {
                page.message += word;
                nextWord += every;
                --here;
            }
        }
        page.message.resize(MessageBytes, 'x');
        for (int k = 0; k < qor::LinkCount; ++k)
            page.links[static_cast<std::size_t>(k)] = {qor::EncodeSjisFromUtf8("表のリンク"), k + 1};
    }
    return story;
}

// One message of about 6 MB on a single line, `word` in it `occurrences` times.
qor::Story OneLineStory(const std::string& word, int occurrences)
{
    const std::string piece = qor::EncodeSjisFromUtf8("ソファの上に表がある。古い館の廊下 ") + "text ";
    constexpr std::size_t bytes = 6u << 20;
    const std::size_t every = bytes / static_cast<std::size_t>(occurrences + 1);
    qor::Story story;
    std::string& message = story.pages[0].message;
    message.reserve(bytes + 1024);
    std::size_t nextWord = every;
    int placed = 0;
    while (message.size() < bytes) {
        message += piece;
        if (placed < occurrences && message.size() >= nextWord) {
            message += word;
            nextWord += every;
            ++placed;
        }
    }
    return story;
}

// What `qor find` does with a field: the matches and the context of each.
std::size_t FindWithContexts(const qor::Story& story, const qor::TextSearch& search)
{
    std::size_t shown = 0;
    for (const qor::FieldId& field : qor::SearchedFields()) {
        if (qor::FieldBytes(story, field).empty())
            continue;
        const std::u16string text = qor::ShownText(story, field);
        for (const qor::TextMatch& match : qor::FindInText(text, field, search))
            shown += static_cast<std::size_t>(qor::ContextOf(text, match).before.size()) > 0 ? 1 : 0;
    }
    return shown;
}

double CpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Timing {
    double median;  // wall clock
    double best;
    double cpuMedian;  // this process's CPU time, which a busy machine inflates less
};

Timing Time(int rounds, const std::function<void()>& work)
{
    std::vector<double> times;
    std::vector<double> cpu;
    for (int r = 0; r < rounds; ++r) {
        const double cpuStart = CpuMilliseconds();
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        cpu.push_back(CpuMilliseconds() - cpuStart);
        times.push_back(took.count());
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    return {times[times.size() / 2], times.front(), cpu[cpu.size() / 2]};
}

bool Report(const char* what, Timing t, double bar, const std::size_t& count)
{
    const bool met = t.median < bar;
    std::printf("%-44s median %7.2f ms, best %7.2f ms, CPU %7.2f ms, %5zu matches (bar %.0f ms: %s)\n", what,
                t.median, t.best, t.cpuMedian, count, bar, met ? "met" : "MISSED");
    return met;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const std::string word = qor::EncodeSjisFromUtf8("鍵");
    const qor::Story story = LargeStory(word, 10000);
    const std::u16string key = qor::Utf16FromUtf8("鍵");
    bool met = true;

    std::size_t count = 0;
    const qor::TextSearch plain(key, {});
    met &= Report("find a word", Time(rounds, [&] { count = qor::FindInStory(story, plain).size(); }), 30, count);
    const qor::TextSearch rare(qor::Utf16FromUtf8("扉"), {});
    met &= Report("find a word that is not there",
                  Time(rounds, [&] { count = qor::FindInStory(story, rare).size(); }), 30, count);
    const qor::TextSearch regex(qor::Utf16FromUtf8("鍵|扉"), {.regex = true});
    Report("find a regular expression (no bar)", Time(rounds, [&] { count = qor::FindInStory(story, regex).size(); }),
           30, count);
    const qor::TextSearch folded(key, {.ignoreCase = true, .ignoreWidth = true});
    Report("find ignoring case and width (no bar)",
           Time(rounds, [&] { count = qor::FindInStory(story, folded).size(); }), 30, count);

    met &= Report("replace a word that occurs 10,000 times", Time(rounds, [&] {
                      count = static_cast<std::size_t>(qor::ReplaceAll(story, plain, qor::Utf16FromUtf8("錠")).count());
                  }),
                  100, count);

    const qor::Story oneLine = OneLineStory(word, 10000);
    met &= Report("find 10,000 times in one 6 MB line, contexts", Time(rounds, [&] {
                      count = FindWithContexts(oneLine, plain);
                  }),
                  100, count);
    return met ? 0 : 1;
}
