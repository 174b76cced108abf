#include "platform/file_writing.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/save_files.h"

namespace qor {

namespace {

namespace fs = std::filesystem;

using save_files::ModeAllowsWriting;
using save_files::WriteAll;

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

void WriteBeside(const std::string& path, const WriteOptions& options, const FillFile& fill)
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

    const std::string dir = target.has_parent_path() ? (target.parent_path() / "").string() : std::string();
    save_files::Guard guard;
    std::string newFile;
    // Created with 0666 (less what the sources lack) so the umask applies as for any new file.
    const int fd = guard.Create(AT_FDCWD, dir, options.newFileModes & 0666, newFile);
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

void WriteWith(const std::string& path, const WriteOptions& options, const FillFile& fill)
{
    if (!options.beside) {
        const int fd = OpenForWritingInto(path, O_CREAT | O_TRUNC);
        if (fd < 0)
            throw FileError::CannotCreate(path, errno);
        FillAndClose(fd, fill, path);
        return;
    }
    if (options.removeStale) {
        std::error_code ec;
        fs::path target(path);
        if (options.followLink && fs::is_symlink(fs::symlink_status(target, ec)))
            target = fs::weakly_canonical(target, ec);
        RemoveStaleSaveFiles(target.has_parent_path() ? target.parent_path().string() : std::string("."));
    }
    WriteBeside(path, options, fill);
}

} // namespace

void RemoveStaleSaveFiles(const std::string& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    save_files::RemoveStale(fd);
    ::close(fd);
}

void WriteFile(const std::string& path, std::string_view bytes, const WriteOptions& options)
{
    WriteFile(path, std::span<const std::string_view>(&bytes, 1), options);
}

void WriteFile(const std::string& path, std::span<const std::string_view> pieces, const WriteOptions& options)
{
    WriteWith(path, options, [pieces](int fd) { return save_files::WriteAll(fd, pieces); });
}

void WriteFile(const std::string& path, const std::function<void(const ByteSink&)>& make,
               const WriteOptions& options)
{
    WriteWith(path, options, [&make](int fd) {
        GatheringWriter writer(fd);
        make([&writer](std::string_view bytes) { writer.Write(bytes); });
        return writer.Finish();
    });
}

} // namespace qor
