/*
 * Implements FileError and the whole-file reads and writes. Every write hands a FillFile callback
 * to WriteFileAtomicallyWith. That function uses lstat to choose among writing into a device or
 * pipe, refusing a folder or read-only file, or creating a new file through save_files::Guard,
 * filling and optionally fsyncing it, and renaming it over the path. ReplaceFileAtomicallyWith
 * first clears stale save files in the target's folder, then writes with followLink and durable
 * set. The streaming overload passes pieces through GatheringWriter. ReadFileBytes grows one
 * unzeroed buffer up to MaxReadBytes, and ReadWholeFile copies that buffer into a string.
 */
#include "story/file_io.h"

#include "story/save_files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <cstdlib>
#include <sys/mman.h>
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

FileError FileError::WouldReplaceStory(const std::string& path)
{
    // Uses the public constructor, so the step is Other and the English text is stored in path_.
    return FileError("ファイル " + path + " はストーリーファイルなので上書きできません",
                     "will not write " + path + ": it is the story file");
}

bool IsSameFile(const std::string& a, const std::string& b)
{
    struct stat sa{}, sb{};
    // stat follows links; if either path is missing the answer is false.
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev
           && sa.st_ino == sb.st_ino;
}

std::string FileError::Describe() const
{
    // For Other, path_ holds the English text rather than a path.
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

using save_files::ModeAllowsWriting;
using save_files::WriteAll;

// Opens an existing device or pipe for writing without waiting for a reader:
// a pipe nobody reads fails at once (ENXIO) instead of hanging the program.
int OpenForWritingInto(const std::string& path, int extraFlags)
{
    // Mode 0666 only matters when the caller passes O_CREAT in extraFlags.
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
    // `fill` may throw (an exception from `make`). The descriptor is closed before rethrowing so
    // it does not leak.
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

// Writes the bytes from the file's start, then closes it.
void WriteAndClose(int fd, std::span<const std::string_view> bytes, const std::string& path)
{
    FillAndClose(fd, [&](int out) { return WriteAll(out, bytes); }, path);
}

// Gathers the pieces it is given into large writes. After a failed write it
// takes no more and keeps that write's errno.
class GatheringWriter {
public:
    explicit GatheringWriter(int fd) : fd_(fd) {}

    // If the new piece would overflow the buffer, the buffer is written first. Pieces of at least
    // 128 KiB go straight out. Example: with 200 KiB buffered, a 100 KiB piece makes 300 KiB > 256
    // KiB, so the 200 KiB are written and the piece is then buffered.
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
        // Restores the failed write's errno, or 0 when none failed, because later calls may have
        // changed errno.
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
        // Empty pieces are skipped, and nothing more is written after a failure.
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

void WriteFileAtomicallyWith(const std::string& path, const AtomicWriteOptions& options, const FillFile& fill)
{
    std::error_code ec;
    fs::path target(path);
    struct stat st{};
    // lstat reports a link at the path as a link rather than as its target.
    bool existed = ::lstat(target.c_str(), &st) == 0;
    if (existed && S_ISLNK(st.st_mode) && options.followLink) {
        // With followLink, the target is resolved and stat'ed again. Without it, the link is later
        // replaced by the rename.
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

    // The folder keeps a trailing slash, e.g. "a/b.json" gives "a/". A bare name gives "".
    const std::string dir = target.has_parent_path() ? (target.parent_path() / "").string() : std::string();
    save_files::Guard guard;
    std::string newFile;
    // Created with 0666 so the umask applies as for any new file.
    const int fd = guard.Create(AT_FDCWD, dir, 0666, newFile);
    if (fd < 0)
        throw FileError::CannotCreate(path, errno);
    // Mode and owner are copied only when following links; otherwise the new file keeps 0666 less
    // the umask.
    if (replacesFile && options.followLink) {
        ::fchmod(fd, st.st_mode & 07777);
        // Keeping the owner is best effort: only the super-user may give a file away.
        [[maybe_unused]] const int chowned = ::fchown(fd, st.st_uid, st.st_gid);
    }
    try {
        // fsync runs inside the fill so its failure is reported as WriteFailed and the new file is
        // removed by the catch below.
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
    // Cleans the folder of the resolved target, or "." when the path has no folder part.
    RemoveStaleSaveFiles(target.has_parent_path() ? target.parent_path().string() : std::string("."));
    WriteFileAtomicallyWith(path, AtomicWriteOptions{.followLink = true, .durable = true}, fill);
}

} // namespace

void WriteWholeFile(const std::string& path, std::string_view bytes)
{
    // Goes through OpenForWritingInto so that a FIFO with no reader fails instead of waiting, even
    // though this call may create the file.
    const int fd = OpenForWritingInto(path, O_CREAT | O_TRUNC);
    if (fd < 0)
        throw FileError::CannotCreate(path, errno);
    WriteAndClose(fd, {&bytes, 1}, path);
}

void RemoveStaleSaveFiles(const std::string& folder)
{
    // A folder that cannot be opened is silently skipped.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    save_files::RemoveStale(fd);
    ::close(fd);
}

void WriteFileAtomically(const std::string& path, std::string_view bytes, const AtomicWriteOptions& options)
{
    WriteFileAtomically(path, std::span<const std::string_view>(&bytes, 1), options);
}

void WriteFileAtomically(const std::string& path, std::span<const std::string_view> bytes,
                         const AtomicWriteOptions& options)
{
    // The span is copied into the lambda, but its views still point at the caller's pieces, which
    // outlive this call.
    WriteFileAtomicallyWith(path, options, [bytes](int fd) { return WriteAll(fd, bytes); });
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
        // The writer keeps its own error, so a failed write turns the rest of `make`'s output into
        // no-ops.
        GatheringWriter writer(fd);
        make([&writer](std::string_view bytes) { writer.Write(bytes); });
        return writer.Finish();
    });
}

void FileBytes::Free::operator()(char* p) const
{
    // free matches both allocators used for this buffer, malloc and aligned_alloc.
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
    // The type is checked on the opened descriptor, not on the path, so it is the file actually
    // read.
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
        // Buffers of 2 MiB or more are rounded up to whole huge pages, e.g. 3 MiB becomes 4 MiB,
        // and madvise asks for huge pages. Smaller buffers use plain malloc.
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
        // The bytes already read are copied over before reset frees the old buffer.
        if (filled > 0)
            std::memcpy(p, buffer.get(), filled);
        buffer.reset(p);
    };
    allocate(capacity);
    for (;;) {
        if (filled == capacity) {
            // The cap below is MaxReadBytes + 1, so filling it means the file holds more than the
            // limit.
            if (capacity > MaxReadBytes)
                return tooLarge();
            // Example: a file stat'ed at 10 bytes starts with a capacity of 11. If it then fills
            // all 11, the capacity grows to 22, and so on, up to the cap.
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
    // `bytes` is changed only on success.
    bytes.data_ = std::move(buffer);
    bytes.size_ = filled;
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* reason)
{
    FileBytes read;
    if (!ReadFileBytes(path, read, reason))
        return false;
    // Copies the bytes into the string; the read buffer is freed on return.
    bytes.assign(read.view());
    return true;
}

} // namespace qor
