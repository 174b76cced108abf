/*
 * Builds FileError values carrying the window's text, the step, the path and the errno, and gives
 * three path-based helpers. WriteWholeFile writes in place. ReplaceFileAtomically writes a
 * uniquely named file beside the target, copies the old mode and owner, flushes it, and renames it
 * over the target. ReadWholeFile reads to the end in fixed chunks.
 */
#include "story/file_error.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qor {

FileError FileError::CannotCreate(const std::string& path, int errorNumber)
{
    // The step and path are kept apart from the text so Describe can rebuild the message in
    // English.
    return FileError("ファイル " + path + " を作成できません", Step::Create, path, errorNumber);
}

FileError FileError::WriteFailed(const std::string& path, int errorNumber)
{
    return FileError("ストリームへの書き込みエラー", Step::Write, path, errorNumber);
}

std::string FileError::Describe() const
{
    // Example: Create, "out.json" and EACCES give "cannot create out.json: Permission denied". An
    // empty path gives "the file", and errno 0 adds no reason.
    std::string text = step_ == Step::Create ? "cannot create " : "cannot write ";
    text += path_.empty() ? "the file" : path_;
    if (errorNumber_ != 0)
        text += std::string(": ") + std::strerror(errorNumber_);
    return text;
}

namespace {

bool WriteAll(int fd, std::string_view bytes)
{
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    // Loops over partial writes and retries EINTR; any other error returns false with errno left
    // set.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

void WriteWholeFile(const std::string& path, std::string_view bytes)
{
    // 0666 is reduced by the umask for a new file; an existing file is truncated.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw FileError::CannotCreate(path, errno);
    const bool ok = WriteAll(fd, bytes);
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!ok || !closed)
        throw FileError::WriteFailed(path, ok ? errno : writeErrno);
}

void ReplaceFileAtomically(const std::string& path, std::string_view bytes)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    // A link at the path is resolved, so the file it names is replaced and the link itself stays.
    if (fs::is_symlink(fs::symlink_status(target, ec)))
        target = fs::weakly_canonical(target, ec);
    if (fs::is_directory(target, ec))
        throw FileError::CannotCreate(path, EISDIR);

    struct stat st{};
    const bool existed = ::stat(target.c_str(), &st) == 0;
    if (existed && !S_ISREG(st.st_mode)) {
        // A device or pipe is written into, never replaced by a plain file.
        WriteWholeFile(path, bytes);
        return;
    }

    // A short name of our own beside the target (a long story file name leaves
    // no room for a suffix); created with 0666 so the umask applies as usual.
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string tmpl;
    int fd = -1;
    std::random_device random;
    // Up to 100 names from the process id and a random number. Only EEXIST tries another name; any
    // other error stops at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmpl = (dir / (".qor-save-" + std::to_string(::getpid()) + "-" + std::to_string(random() % 1000000)))
                   .string();
        fd = ::open(tmpl.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throw FileError::CannotCreate(path, errno);
    if (existed) {
        ::fchmod(fd, st.st_mode & 07777);
        // Keeping the owner is best effort: only the super-user may give a file away.
        [[maybe_unused]] const int chowned = ::fchown(fd, st.st_uid, st.st_gid);
    }
    // fsync runs before the rename so the new bytes are on disk before they take the name.
    const bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!ok || !closed) {
        const int reason = ok ? errno : writeErrno;
        ::unlink(tmpl.c_str());
        throw FileError::WriteFailed(path, reason);
    }
    // On a failed rename the new file is removed and the target is left untouched.
    if (::rename(tmpl.c_str(), target.c_str()) != 0) {
        const int reason = errno;
        ::unlink(tmpl.c_str());
        throw FileError::CannotCreate(path, reason);
    }
}

// `bytes` is replaced only on success; on failure it keeps its old content.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* reason)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (reason)
            *reason = std::strerror(errno);
        return false;
    }
    std::string out;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (reason)
                *reason = std::strerror(errno);
            ::close(fd);
            return false;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    bytes = std::move(out);
    return true;
}

} // namespace qor
