#include "story/file_io.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <new>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/uio.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qor {

FileError FileError::CannotCreate(const std::string& path, int errorNumber)
{
    return FileError("ファイル " + path + " を作成できません", Step::Create, path, errorNumber);
}

FileError FileError::WriteFailed(const std::string& path, int errorNumber)
{
    return FileError("ストリームへの書き込みエラー", Step::Write, path, errorNumber);
}

std::string FileError::Describe() const
{
    if (step_ == Step::Other)
        return path_;  // the English text
    std::string text = step_ == Step::Create ? "cannot create " : "cannot write ";
    text += path_.empty() ? "the file" : path_;
    if (errorNumber_ != 0)
        text += std::string(": ") + std::strerror(errorNumber_);
    return text;
}

namespace {

namespace fs = std::filesystem;

// New files are ".qor-save-PID-N" beside the final name: short, so a long
// file name leaves room, and with the PID so a later save can tell a file
// whose process is gone.
constexpr std::string_view SaveFilePrefix = ".qor-save-";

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


// Opens an existing device or pipe for writing without waiting for a reader:
// a pipe nobody reads fails at once (ENXIO) instead of hanging the program.
int OpenForWritingInto(const std::string& path, int extraFlags)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | extraFlags, 0666);
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Writes a file's bytes into fd: false, with errno set, when a write fails.
using FillFile = std::function<bool(int fd)>;

void FillAndClose(int fd, const FillFile& fill, const std::string& path)
{
    bool ok = false;
    try {
        ok = fill(fd);
    } catch (...) {
        ::close(fd);
        throw;
    }
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!ok || !closed)
        throw FileError::WriteFailed(path, ok ? errno : writeErrno);
}

// Writes from the file's start; oldSize is the size of a regular file written
// over, whose bytes after the new ones are cut off.
void WriteAndClose(int fd, std::span<const std::string_view> bytes, const std::string& path, off_t oldSize = 0)
{
    off_t size = 0;
    for (const std::string_view piece : bytes)
        size += static_cast<off_t>(piece.size());
    FillAndClose(
        fd, [&](int out) { return WriteAll(out, bytes) && (oldSize <= size || ::ftruncate(out, size) == 0); },
        path);
}

// Gathers the pieces it is given into large writes. After a failed write it
// takes no more and keeps that write's errno.
class GatheringWriter {
public:
    explicit GatheringWriter(int fd) : fd_(fd) {}

    void Write(std::string_view bytes)
    {
        if (failed_)
            return;
        if (buffer_.size() + bytes.size() > Capacity)
            Flush();
        if (bytes.size() >= Capacity / 2) {
            Out(bytes);  // large enough on its own
            return;
        }
        if (buffer_.capacity() < Capacity)
            buffer_.reserve(Capacity);
        buffer_ += bytes;
    }

    // False with errno set when a write failed.
    bool Finish()
    {
        Flush();
        errno = error_;
        return !failed_;
    }

private:
    static constexpr std::size_t Capacity = std::size_t{256} << 10;

    void Flush()
    {
        Out(buffer_);
        buffer_.clear();
    }

    void Out(std::string_view bytes)
    {
        if (failed_ || bytes.empty())
            return;
        if (!WriteAll(fd_, {&bytes, 1})) {
            failed_ = true;
            error_ = errno;
        }
    }

    int fd_;
    std::string buffer_;
    bool failed_ = false;
    int error_ = 0;
};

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

// The permission bits alone decide, as they do for a user who is not the
// super-user: the kernel would let root replace a read-only file.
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

// --- Removing the new file when SIGTERM or SIGINT ends the process ---------

constexpr int StopSignals[] = {SIGTERM, SIGINT};

char savePathForSignal[4096];
volatile std::sig_atomic_t savePathSet = 0;
struct sigaction previousActions[std::size(StopSignals)];
std::mutex signalGuardMutex;

extern "C" void RemoveSaveFileAndStop(int signal)
{
    if (savePathSet)
        ::unlink(savePathForSignal);
    // Hand the signal on to what was there before (usually: end the process).
    for (std::size_t i = 0; i < std::size(StopSignals); ++i) {
        if (StopSignals[i] == signal)
            ::sigaction(signal, &previousActions[i], nullptr);
    }
    ::raise(signal);
}

// While alive, SIGTERM and SIGINT remove the file named by Create first.
// Saves from several threads take turns: there is one file name to remember.
class SaveFileGuard {
public:
    SaveFileGuard() : lock_(signalGuardMutex)
    {
        for (std::size_t i = 0; i < std::size(StopSignals); ++i) {
            struct sigaction current{};
            ::sigaction(StopSignals[i], nullptr, &current);
            if (current.sa_handler == SIG_IGN)
                continue;  // the process goes on after the signal: nothing to clean
            previousActions[i] = current;
            struct sigaction ours{};
            ours.sa_handler = RemoveSaveFileAndStop;
            sigemptyset(&ours.sa_mask);
            ::sigaction(StopSignals[i], &ours, nullptr);
            installed_[i] = true;
        }
    }
    ~SaveFileGuard()
    {
        for (std::size_t i = 0; i < std::size(StopSignals); ++i) {
            if (installed_[i])
                ::sigaction(StopSignals[i], &previousActions[i], nullptr);
        }
        savePathSet = 0;
    }
    SaveFileGuard(const SaveFileGuard&) = delete;
    SaveFileGuard& operator=(const SaveFileGuard&) = delete;

    // Creates a new file of our naming in `dir`; -1 when that is not possible.
    // The stop signals wait while the file comes into being and its name is
    // noted, so no signal can leave it behind unnoted.
    int Create(const fs::path& dir, std::string& name)
    {
        static std::atomic<unsigned> counter{std::random_device()() % 1000000};
        sigset_t stops, before;
        sigemptyset(&stops);
        for (int s : StopSignals)
            sigaddset(&stops, s);
        ::pthread_sigmask(SIG_BLOCK, &stops, &before);
        int fd = -1;
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            name = (dir / (std::string(SaveFilePrefix) + std::to_string(::getpid()) + "-"
                           + std::to_string(counter++ % 1000000)))
                       .string();
            fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST)
                break;
        }
        if (fd >= 0 && name.size() < sizeof savePathForSignal) {
            std::memcpy(savePathForSignal, name.c_str(), name.size() + 1);
            savePathSet = 1;
        }
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return fd;
    }

private:
    std::lock_guard<std::mutex> lock_;
    bool installed_[std::size(StopSignals)] = {};
};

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

void WriteFileAtomicallyWith(const std::string& path, const AtomicWriteOptions& options, const FillFile& fill)
{
    std::error_code ec;
    fs::path target(path);
    struct stat st{};
    bool existed = ::lstat(target.c_str(), &st) == 0;
    if (existed && S_ISLNK(st.st_mode) && options.followLink) {
        target = fs::weakly_canonical(target, ec);
        existed = ::stat(target.c_str(), &st) == 0;
    }
    if (existed && S_ISDIR(st.st_mode))
        throw FileError::CannotCreate(path, EISDIR);
    if (existed && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        // A device or pipe is written into, never replaced by a plain file.
        const int fd = OpenForWritingInto(path, 0);
        if (fd < 0)
            throw FileError::CannotCreate(path, errno);
        FillAndClose(fd, fill, path);
        return;
    }
    const bool replacesFile = existed && S_ISREG(st.st_mode);
    if (replacesFile && !ModeAllowsWriting(st))
        throw FileError::CannotCreate(path, EACCES);

    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    SaveFileGuard guard;
    std::string newFile;
    // Created with 0666 so the umask applies as for any new file.
    const int fd = guard.Create(dir, newFile);
    if (fd < 0)
        throw FileError::CannotCreate(path, errno);
    if (replacesFile && options.followLink) {
        ::fchmod(fd, st.st_mode & 07777);
        // Keeping the owner is best effort: only the super-user may give a file away.
        [[maybe_unused]] const int chowned = ::fchown(fd, st.st_uid, st.st_gid);
    }
    try {
        FillAndClose(fd, [&](int out) { return fill(out) && (!options.durable || ::fsync(out) == 0); }, path);
    } catch (...) {
        ::unlink(newFile.c_str());
        throw;
    }
    if (::rename(newFile.c_str(), target.c_str()) != 0) {
        const int reason = errno;
        ::unlink(newFile.c_str());
        throw FileError::CannotCreate(path, reason);
    }
}

void ReplaceFileAtomicallyWith(const std::string& path, const FillFile& fill)
{
    std::error_code ec;
    fs::path target(path);
    if (fs::is_symlink(fs::symlink_status(target, ec)))
        target = fs::weakly_canonical(target, ec);
    RemoveStaleSaveFiles(target.has_parent_path() ? target.parent_path().string() : std::string("."));
    WriteFileAtomicallyWith(path, AtomicWriteOptions{.followLink = true, .durable = true}, fill);
}

} // namespace

void WriteWholeFile(const std::string& path, std::string_view bytes)
{
    const int fd = OpenForWritingInto(path, O_CREAT | O_TRUNC);
    if (fd < 0)
        throw FileError::CannotCreate(path, errno);
    WriteAndClose(fd, {&bytes, 1}, path);
}

bool WriteNewFile(const std::string& path, std::string_view bytes)
{
    // O_EXCL never follows a link at the name, dangling or not.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        throw FileError::CannotCreate(path, errno);
    }
    try {
        WriteAndClose(fd, {&bytes, 1}, path);
    } catch (const FileError&) {
        ::unlink(path.c_str());
        throw;
    }
    return true;
}

void RemoveStaleSaveFiles(const std::string& folder)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t pid = SaveFileProcess(entry->d_name);
        if (pid <= 0 || pid == ::getpid())
            continue;
        if (::kill(pid, 0) == 0 || errno != ESRCH)
            continue;  // running, or not ours to judge
        struct stat st{};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

void WriteFileAtomically(const std::string& path, std::string_view bytes, const AtomicWriteOptions& options)
{
    WriteFileAtomically(path, std::span<const std::string_view>(&bytes, 1), options);
}

void WriteFileAtomically(const std::string& path, std::span<const std::string_view> bytes,
                         const AtomicWriteOptions& options)
{
    WriteFileAtomicallyWith(path, options, [bytes](int fd) { return WriteAll(fd, bytes); });
}

void WriteFileNoFollow(const std::string& path, std::string_view bytes)
{
    const AtomicWriteOptions replace{.followLink = false, .durable = false};
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == ELOOP)  // a link at the name
            return WriteFileAtomically(path, bytes, replace);
        throw FileError::CannotCreate(path, errno);
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || (S_ISREG(st.st_mode) && !ModeAllowsWriting(st))) {
        const int reason = S_ISREG(st.st_mode) ? EACCES : errno;
        ::close(fd);
        throw FileError::CannotCreate(path, reason);
    }
    if (S_ISREG(st.st_mode) && st.st_nlink > 1) {
        // Another name shares the file: that name keeps the old bytes.
        ::close(fd);
        return WriteFileAtomically(path, bytes, replace);
    }
    if (!S_ISREG(st.st_mode)) {
        // A device or pipe is waited for like by any writer (O_NONBLOCK means nothing to a regular file).
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return WriteAndClose(fd, {&bytes, 1}, path);
    }
    // The new bytes go over the old ones and what is left of those is cut off
    // after. Cutting the file to nothing first would make ext4 start writing it
    // to disk at close (its guard for files rewritten that way), in this
    // process and for every page of an export, which the pages do not need.
    WriteAndClose(fd, {&bytes, 1}, path, st.st_size);
}

void ReplaceFileAtomically(const std::string& path, std::string_view bytes)
{
    ReplaceFileAtomically(path, std::span<const std::string_view>(&bytes, 1));
}

void ReplaceFileAtomically(const std::string& path, std::span<const std::string_view> bytes)
{
    ReplaceFileAtomicallyWith(path, [bytes](int fd) { return WriteAll(fd, bytes); });
}

void ReplaceFileAtomically(const std::string& path, const std::function<void(const ByteSink&)>& make)
{
    ReplaceFileAtomicallyWith(path, [&make](int fd) {
        GatheringWriter writer(fd);
        make([&writer](std::string_view bytes) { writer.Write(bytes); });
        return writer.Finish();
    });
}

void FileBytes::Free::operator()(char* p) const
{
    std::free(p);
}

bool ReadFileBytes(const std::string& path, FileBytes& bytes, std::string* reason)
{
    auto fail = [reason](std::string why) {
        if (reason)
            *reason = std::move(why);
        return false;
    };
    // Non-blocking, so that opening a pipe does not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(std::strerror(errno));
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(std::strerror(error));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file");
    }
    const auto tooLarge = [&] {
        ::close(fd);
        return fail("is larger than " + std::to_string(MaxReadBytes >> 20) + " MiB");
    };
    if (static_cast<std::uint64_t>(st.st_size) > MaxReadBytes)
        return tooLarge();

    // One byte more than the file holds shows whether it grew meanwhile;
    // then it is read on in a larger buffer, up to the limit.
    std::size_t capacity = static_cast<std::size_t>(st.st_size) + 1;
    std::size_t filled = 0;
    std::unique_ptr<char, FileBytes::Free> buffer;
    const auto allocate = [&buffer, &filled](std::size_t size) {
        constexpr std::size_t hugePage = std::size_t{2} << 20;
        char* p = nullptr;
        if (size >= hugePage) {
            const std::size_t rounded = (size + hugePage - 1) / hugePage * hugePage;
            p = static_cast<char*>(std::aligned_alloc(hugePage, rounded));
            if (p != nullptr)
                ::madvise(p, rounded, MADV_HUGEPAGE);
        } else {
            p = static_cast<char*>(std::malloc(size));
        }
        if (p == nullptr)
            throw std::bad_alloc();
        if (filled > 0)
            std::memcpy(p, buffer.get(), filled);
        buffer.reset(p);
    };
    allocate(capacity);
    for (;;) {
        if (filled == capacity) {
            if (capacity > MaxReadBytes)
                return tooLarge();
            capacity = std::min<std::size_t>(capacity * 2, MaxReadBytes + 1);
            allocate(capacity);
        }
        const ssize_t n = ::read(fd, buffer.get() + filled, capacity - filled);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            return fail(std::strerror(error));
        }
        filled += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.data_ = std::move(buffer);
    bytes.size_ = filled;
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* reason)
{
    FileBytes read;
    if (!ReadFileBytes(path, read, reason))
        return false;
    bytes.assign(read.view());
    return true;
}

} // namespace qor
