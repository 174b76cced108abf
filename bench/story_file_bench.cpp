// Reading and writing a large story file (99 pages with 64 KiB messages),
// each beside a floor measured in the same run on the same bytes:
//   reading: ReadStory against splitting the bytes into lines with a plain loop;
//   writing: SaveStoryFile against writing the same bytes to a file (both
//   with fsync); WriteStory against copying the bytes in memory is shown too.
// Bars: reading within 4x of its floor, saving within 2x of the plain write.
// Exit status 1 when a bar is missed.
// Usage: story_file_bench [FOLDER]   (FOLDER for the file writes; default /tmp)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "platform/file_reading.h"
#include "story/story_file.h"

namespace {

qor::Story LargeStory()
{
    // Japanese text with ソ and 表 (0x5C trail bytes), stored line breaks,
    // an image tag with quotes, commas and blanks: what real messages hold.
    const std::string piece = "\x83\x5C\x83\x74\x83\x40\x82\xC9\x8D\xC0\x82\xE9\x81\x42::"
                              "\x95\x5C\x82\xCC\x94\xE0, <IMG SRC=\"door.jpg\" border=0> text ";
    qor::Story story;
    story.title = "\x83\x5C\x95\x5C benchmark";
    for (qor::Page& page : story.pages) {
        while (page.message.size() + piece.size() <= 64 * 1024)
            page.message += piece;
        page.message.resize(64 * 1024, 'x');
        for (int k = 0; k < qor::LinkCount; ++k)
            page.links[static_cast<std::size_t>(k)] = {"\x95\x5C link \"" + std::to_string(k) + "\"", k + 1};
        page.timerSeconds = 10;
        page.timerTarget = qor::CloseTarget;
    }
    return story;
}

volatile std::size_t sink;

// Keeps the compiler from dropping work whose result is only looked at here.
void KeepAlive(const std::string& s)
{
    asm volatile("" : : "g"(s.data()) : "memory");
    sink = s.size();
}

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

struct Timings {
    double work = 1e9;
    double floor = 1e9;
};

// Best of `rounds` timings of each, in seconds; the two take turns so that a
// busy machine slows both alike.
Timings BestOf(int rounds, const std::function<void()>& work, const std::function<void()>& floor)
{
    Timings best;
    for (int i = 0; i < rounds; ++i) {
        best.work = std::min(best.work, Seconds(work));
        best.floor = std::min(best.floor, Seconds(floor));
    }
    return best;
}

std::vector<std::string_view> PlainSplit(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            lines.push_back(bytes.substr(start, i - start));
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < bytes.size())
        lines.push_back(bytes.substr(start));
    return lines;
}

void PlainFileWrite(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())
        || ::fsync(fd) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    ::close(fd);
}

// Prints one line; a bar of 0 marks a figure shown for information only.
bool Report(const char* what, double mb, double seconds, const char* floorWhat, double floorSeconds, double bar)
{
    const double ratio = seconds / floorSeconds;
    std::printf("%-28s %8.1f MB/s   %-31s %8.1f MB/s   %6.2fx ", what, mb / seconds, floorWhat, mb / floorSeconds,
                ratio);
    if (bar == 0) {
        std::printf("(no bar)\n");
        return true;
    }
    std::printf("(bar %.0fx) %s\n", bar, ratio <= bar ? "ok" : "TOO SLOW");
    return ratio <= bar;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "/tmp";
    const qor::Story story = LargeStory();
    const std::string bytes = qor::WriteStory(story);
    const double mb = static_cast<double>(bytes.size()) / 1e6;
    std::printf("story file: %.2f MB (99 pages with 64 KiB messages)\n\n", mb);
    if (!qor::ReadStory(bytes).ok() || qor::WriteStory(*qor::ReadStory(bytes).story) != bytes) {
        std::fprintf(stderr, "the large story does not read back\n");
        return 1;
    }
    const int rounds = 60;
    bool ok = true;

    const Timings read = BestOf(rounds, [&] { sink = qor::ReadStory(bytes).story->pages[98].message.size(); },
                                [&] { sink = PlainSplit(bytes).size(); });
    ok &= Report("ReadStory (in memory)", mb, read.work, "plain line split", read.floor, 4);

    const Timings write = BestOf(rounds, [&] { KeepAlive(qor::WriteStory(story)); },
                                 [&] { KeepAlive(std::string(bytes)); });
    ok &= Report("WriteStory (in memory)", mb, write.work, "plain copy in memory", write.floor, 0);

    const std::string target = folder + "/qor-bench-story.qor";
    const std::string plain = folder + "/qor-bench-plain.qor";
    const int fileRounds = 15;
    const Timings save = BestOf(fileRounds, [&] { qor::SaveStoryFile(target, story); },
                                [&] { PlainFileWrite(plain, bytes); });
    ok &= Report("SaveStoryFile (with fsync)", mb, save.work, "plain file write (with fsync)", save.floor, 2);
    const Timings load = BestOf(fileRounds, [&] { sink = qor::LoadStoryFile(target).ok(); },
                                [&] {
                                    std::string b;
                                    qor::ReadWholeFile(plain, b);
                                    sink = PlainSplit(b).size();
                                });
    ok &= Report("LoadStoryFile", mb, load.work, "plain file read + line split", load.floor, 4);
    ::unlink(target.c_str());
    ::unlink(plain.c_str());
    return ok ? 0 : 1;
}
