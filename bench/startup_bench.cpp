// Start-up of the window program against the floor of an empty Qt Widgets
// window, whole process, in the same run: time from launch until the main
// window is mapped, and peak memory (VmHWM) once it is shown and settled.
// Run by hand under an X server: xvfb-run -a build/bench/startup_bench [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    double millisToShown = 0;
    long peakKiB = 0;
};

long PeakKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Launches the program and waits for a top-level window of it to be mapped.
bool RunOnce(const std::string& program, const std::vector<std::string>& args, Sample& sample)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // A just-started Xvfb may not accept connections yet.
    for (int attempt = 0; attempt < 30 && xcb_connection_has_error(connection); ++attempt) {
        xcb_disconnect(connection);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        connection = xcb_connect(nullptr, nullptr);
    }
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "no X display: run under xvfb-run -a\n");
        return false;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    bool shown = false;
    while (!shown) {
        xcb_generic_event_t* event = xcb_wait_for_event(connection);
        if (!event)
            break;
        // Qt maps its top-level window as a child of the root (no window manager here).
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            shown = map->event == screen->root && !map->override_redirect;
        }
        std::free(event);
    }
    sample.millisToShown = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(700));  // first paint and idle
    sample.peakKiB = PeakKiB(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    xcb_disconnect(connection);
    return shown;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 9;
    char temp[] = "/tmp/qor-startup-XXXXXX";
    if (!mkdtemp(temp))
        return 1;
    // Registration at start-up writes into these, never into the real user's desktop.
    const std::string home = temp;
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);

    struct Program {
        const char* name;
        std::string path;
        std::vector<std::string> args;
        std::vector<double> millis, kib;
    };
    Program programs[] = {{"empty Qt window", QOR_EMPTY_WINDOW_PATH, {}, {}, {}},
                          {"qor-maker", QOR_MAKER_PATH, {QOR_DEMO_STORY}, {}, {}}};
    for (int run = 0; run < runs + 1; ++run) {
        for (Program& program : programs) {  // alternating, so both see the same machine load
            Sample sample;
            if (!RunOnce(program.path, program.args, sample))
                return 1;
            if (run == 0)
                continue;  // warm-up: file cache
            program.millis.push_back(sample.millisToShown);
            program.kib.push_back(static_cast<double>(sample.peakKiB));
        }
    }
    std::printf("%-16s %14s %14s\n", "program", "shown (ms)", "peak (MiB)");
    for (const Program& program : programs)
        std::printf("%-16s %14.1f %14.1f\n", program.name, Median(program.millis), Median(program.kib) / 1024.0);
    const double timeRatio = Median(programs[1].millis) / Median(programs[0].millis);
    const double memoryRatio = Median(programs[1].kib) / Median(programs[0].kib);
    std::printf("ratio: start-up %.2fx, peak memory %.2fx (bar: 1.30x each) -> %s\n", timeRatio, memoryRatio,
                timeRatio <= 1.3 && memoryRatio <= 1.3 ? "met" : "NOT met");
    std::string cleanup = "rm -rf '" + home + "'";
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
