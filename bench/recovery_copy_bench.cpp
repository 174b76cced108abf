// What the autosaver's timer costs: serialising a full story and writing its
// recovery copy (atomic, fsync), beside a plain write + fsync of the same
// bytes as the floor, measured in the same run. Median of the runs.
// Usage: recovery_copy_bench [FOLDER] [RUNS]   (FOLDER for the copies; default a temporary folder)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include <QTemporaryDir>

#include "editor/recovery_copy.h"
#include "story/story_file.h"

namespace {

// Every page used: a message of messageBytes of kana and an image tag, five links, a timer.
qor::Story FullStory(std::size_t messageBytes)
{
    const std::string piece = "\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8 <IMG SRC=door.jpg border=0>::";
    qor::Story story;
    story.title = "benchmark";
    for (qor::Page& page : story.pages) {
        while (page.message.size() + piece.size() <= messageBytes)
            page.message += piece;
        for (int k = 0; k < qor::LinkCount; ++k)
            page.links[static_cast<std::size_t>(k)] = {"link " + std::to_string(k), k + 2};
        page.timerSeconds = 30;
        page.timerTarget = qor::CloseTarget;
    }
    return story;
}

double MedianMs(int runs, const std::function<void()>& work)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void PlainWrite(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
        std::exit(1);
    ::close(fd);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;
    qor::RecoveryCopy copy(folder + QStringLiteral("/recovery"));
    if (!copy.claim(folder + QStringLiteral("/bench.qor"))) {
        std::fprintf(stderr, "recovery_copy_bench: cannot use %s\n", qPrintable(folder));
        return 1;
    }
    const std::string floorPath = (folder + QStringLiteral("/floor.qor")).toStdString();
    for (const std::size_t messageBytes : {std::size_t{4} * 1024, std::size_t{64} * 1024}) {
        const qor::Story story = FullStory(messageBytes);
        std::string bytes;
        const double serialise = MedianMs(runs, [&] { bytes = qor::WriteStory(story); });
        const double write = MedianMs(runs, [&] { copy.write(bytes); });
        const double floor = MedianMs(runs, [&] { PlainWrite(floorPath, bytes); });
        std::printf("100 pages of %zu KiB (%zu bytes), median of %d: serialise %.2f ms, write copy %.2f ms "
                    "(plain write + fsync %.2f ms), timer total %.2f ms\n",
                    messageBytes / 1024, bytes.size(), runs, serialise, write, floor, serialise + write);
    }
    copy.remove();
    ::unlink(floorPath.c_str());
    return 0;
}
