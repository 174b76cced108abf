#include "platform/save_files.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <random>
#include <sys/uio.h>
#include <unistd.h>

namespace qor::save_files {

namespace {

// New files are ".qor-save-PID-N" beside the final name: short, so a long
// file name leaves room, and with the PID so a later save can tell a file
// whose process is gone.
constexpr std::string_view SaveFilePrefix = ".qor-save-";

bool InGroup(gid_t gid)
{
    if (::getegid() == gid)
        return true;
    gid_t groups[256];
    const int count = ::getgroups(256, groups);
    for (int i = 0; i < count; ++i) {
        if (groups[i] == gid)
            return true;
    }
    return false;
}

// --- Removing the new file when SIGTERM or SIGINT ends the process ---------

constexpr int StopSignals[] = {SIGTERM, SIGINT};

// The new file as the handler removes it: a folder and a name relative to it.
char savePathForSignal[4096];
volatile std::sig_atomic_t saveFolderForSignal = AT_FDCWD;
volatile std::sig_atomic_t savePathSet = 0;
struct sigaction previousActions[std::size(StopSignals)];
volatile std::sig_atomic_t handlerInstalled[std::size(StopSignals)] = {};
std::mutex signalGuardMutex;

extern "C" void RemoveSaveFileAndStop(int signal)
{
    if (savePathSet)
        ::unlinkat(saveFolderForSignal, savePathForSignal, 0);
    // Hand the signal on to what was there before (usually: end the process).
    for (std::size_t i = 0; i < std::size(StopSignals); ++i) {
        if (StopSignals[i] == signal) {
            ::sigaction(signal, &previousActions[i], nullptr);
            handlerInstalled[i] = 0;
        }
    }
    ::raise(signal);
}

// The PID in ".qor-save-PID-N", or 0 when the name is not of that form.
pid_t SaveFileProcess(std::string_view name)
{
    if (!name.starts_with(SaveFilePrefix))
        return 0;
    name.remove_prefix(SaveFilePrefix.size());
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size())
        return 0;
    pid_t pid = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (i == dash)
            continue;
        if (c < '0' || c > '9' || (i < dash && pid > 100000000))
            return 0;
        if (i < dash)
            pid = pid * 10 + (c - '0');
    }
    return pid;
}

} // namespace

bool WriteAll(int fd, std::span<const std::string_view> pieces)
{
    // writev takes at most IOV_MAX pieces at a time and may write less than asked.
    constexpr std::size_t batch = 1024;
    iovec vec[batch];
    std::size_t next = 0;      // first piece not yet in vec
    std::size_t skip = 0;      // bytes of pieces[next] already written
    while (next < pieces.size()) {
        std::size_t count = 0;
        for (std::size_t i = next; i < pieces.size() && count < batch; ++i) {
            const std::size_t from = i == next ? skip : 0;
            if (pieces[i].size() == from)
                continue;
            vec[count++] = iovec{const_cast<char*>(pieces[i].data() + from), pieces[i].size() - from};
        }
        if (count == 0)
            return true;
        ssize_t n = ::writev(fd, vec, static_cast<int>(count));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // Step over what was written.
        auto written = static_cast<std::size_t>(n);
        while (next < pieces.size() && written >= pieces[next].size() - skip) {
            written -= pieces[next].size() - skip;
            skip = 0;
            ++next;
        }
        skip += written;
    }
    return true;
}

bool ModeAllowsWriting(const struct stat& st)
{
    const uid_t uid = ::geteuid();
    if (uid == 0)
        return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    if (uid == st.st_uid)
        return (st.st_mode & S_IWUSR) != 0;
    if (InGroup(st.st_gid))
        return (st.st_mode & S_IWGRP) != 0;
    return (st.st_mode & S_IWOTH) != 0;
}

Guard::Guard() : lock_(signalGuardMutex)
{
    // The handler stays once installed (it hands a signal on to what was there
    // before when no new file is noted), so a series of files costs nothing
    // here after the first. Nothing else in the program sets these handlers.
    for (std::size_t i = 0; i < std::size(StopSignals); ++i) {
        if (handlerInstalled[i])
            continue;
        struct sigaction current{};
        ::sigaction(StopSignals[i], nullptr, &current);
        if (current.sa_handler == RemoveSaveFileAndStop) {
            handlerInstalled[i] = 1;
            continue;
        }
        if (current.sa_handler == SIG_IGN)
            continue;  // ignored: the process goes on after the signal, nothing to clean
        previousActions[i] = current;
        struct sigaction ours{};
        ours.sa_handler = RemoveSaveFileAndStop;
        ours.sa_flags = SA_RESTART;
        sigemptyset(&ours.sa_mask);
        handlerInstalled[i] = ::sigaction(StopSignals[i], &ours, nullptr) == 0 ? 1 : 0;
    }
}

Guard::~Guard()
{
    savePathSet = 0;
}

int Guard::Create(int folderFd, const std::string& prefix, mode_t mode, std::string& name)
{
    static std::atomic<unsigned> counter{std::random_device()() % 1000000};
    int fd = -1;
    int error = 0;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        name = prefix + std::string(SaveFilePrefix) + std::to_string(::getpid()) + "-"
               + std::to_string(counter++ % 1000000);
        // The name is noted before the file comes into being, so no stop
        // signal can leave it behind unnoted; one that comes first removes
        // nothing (the name holds our PID: no one else makes it).
        savePathSet = 0;
        std::atomic_signal_fence(std::memory_order_seq_cst);
        if (name.size() < sizeof savePathForSignal) {
            std::memcpy(savePathForSignal, name.c_str(), name.size() + 1);
            saveFolderForSignal = folderFd;
            std::atomic_signal_fence(std::memory_order_seq_cst);
            savePathSet = 1;
        }
        fd = ::openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        error = errno;
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        savePathSet = 0;
    errno = error;
    return fd;
}

std::vector<std::string> NamesIn(int folderFd)
{
    std::vector<std::string> names;
    // The listing gets a handle of its own: closedir closes it.
    const int listed = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0)
        return names;
    DIR* dir = ::fdopendir(listed);
    if (dir == nullptr) {
        ::close(listed);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

void RemoveStale(int folderFd)
{
    for (const std::string& name : NamesIn(folderFd)) {
        const pid_t pid = SaveFileProcess(name);
        if (pid <= 0 || pid == ::getpid())
            continue;
        if (::kill(pid, 0) == 0 || errno != ESRCH)
            continue;  // running, or not ours to judge
        struct stat st{};
        if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(folderFd, name.c_str(), 0);
    }
}

} // namespace qor::save_files
