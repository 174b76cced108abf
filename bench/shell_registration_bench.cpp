// What the file-type registration adds to every start, beside its floor:
//   registration: RegisterFileType(".qor") with its files and the cache refresh;
//   floor: the two cache tools alone (update-mime-database, update-desktop-database)
//   on the same folders, which the registration cannot be faster than.
// Bar: the registration's own part (registration minus floor) under 50 ms; of it,
// the flush of the rewritten mimeapps.list is most.
// Usage: shell_registration_bench [FOLDER]   (FOLDER for the XDG folders; default /tmp)
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "shell/desktop_registration.h"

namespace {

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

void RunTool(const char* tool, const QString& folder)
{
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    if (program.isEmpty())
        return;
    QProcess process;
    process.start(program, QStringList{folder});
    process.waitForFinished(30000);
}

} // namespace

int main(int argc, char** argv)
{
    const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp");
    QTemporaryDir dir(base + "/qor-registration-bench-XXXXXX");
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a folder in %s\n", qPrintable(base));
        return 2;
    }
    const QString data = dir.path() + "/data";
    ::setenv("XDG_DATA_HOME", data.toLocal8Bit().constData(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir.path() + "/config").toLocal8Bit().constData(), 1);

    const auto registrar = qor::MakeDesktopRegistrar("/opt/qor/qor-maker");
    const int runs = 21;
    const double registration = MedianMs(runs, [&] { registrar->RegisterFileType(".qor"); });
    const double floor = MedianMs(runs, [&] {
        RunTool("update-mime-database", data + "/mime");
        RunTool("update-desktop-database", data + "/applications");
    });
    const double own = registration - floor;
    std::printf("registration %.1f ms, cache tools alone %.1f ms, own part %.1f ms (median of %d)\n",
                registration, floor, own, runs);
    const bool ok = own < 50.0;
    std::printf("%s: own part under 50 ms\n", ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
