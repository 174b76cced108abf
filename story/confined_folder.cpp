/*
 * Writes files below one folder that is held open as a descriptor, stepping into each subfolder
 * with openat and O_NOFOLLOW so a write cannot leave it. Replace and CreateNew both go through
 * Write. Write first walks and creates the folders on the way. It then checks what sits at the
 * name and returns early when the bytes and mode already match. Otherwise it makes a new file
 * through save_files::Guard, fills it, and renames it over the name (replace) or hard-links it
 * there (create only). OpenedFolders closes the folders opened during one Write on every exit. The
 * limit set by LimitModes is combined with each call's sourceModes to choose the new file's
 * permission bits.
 */
#include "story/confined_folder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/file_writing.h"
#include "platform/save_files.h"

namespace qor {

namespace {

// The folders opened on the way down to a file, closed when it is written.
class OpenedFolders {
public:
    // Only the subfolders opened by Write are added, never fd_, so the base folder stays open;
    // this also runs when Write throws.
    ~OpenedFolders()
    {
        for (const int fd : fds_)
            ::close(fd);
    }
    void Add(int fd) { fds_.push_back(fd); }

private:
    std::vector<int> fds_;
};

// Whether the regular file `name` (whose status is `st`) holds exactly `bytes`.
bool HoldsBytes(int folder, const std::string& name, const struct stat& st, std::span<const std::string_view> bytes)
{
    // The sizes are summed first: a file whose size differs answers false without being opened,
    // e.g. pieces "ab" and "cde" (5 bytes) against a 6-byte file.
    std::size_t size = 0;
    for (const std::string_view piece : bytes)
        size += piece.size();
    if (static_cast<std::uint64_t>(st.st_size) != size)
        return false;
    // If the name became a link or a pipe since the stat, the open fails or does not wait, and
    // false just means the file is written anew.
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // One buffer for every page of an export: most are of a size.
    thread_local std::string held;
    // The buffer only grows and is kept per thread, so equal-sized pages reuse it without
    // allocating.
    if (held.size() < size)
        held.resize(size);
    std::size_t filled = 0;
    // Reads until the expected size is reached, retrying EINTR. An early end of file or an error
    // stops the loop, and the check below then answers false.
    while (filled < size) {
        const ssize_t n = ::read(fd, held.data() + filled, size - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        filled += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (filled != size)
        return false;
    // Each piece is compared with the slice of the file at its running offset.
    std::size_t at = 0;
    for (const std::string_view piece : bytes) {
        if (std::string_view(held).substr(at, piece.size()) != piece)
            return false;
        at += piece.size();
    }
    return true;
}

// Writes into an existing device or pipe; a pipe nobody reads fails at once.
void WriteInto(int folder, const std::string& name, std::span<const std::string_view> bytes,
               const std::string& shown)
{
    // O_NONBLOCK makes opening a FIFO with no reader fail with ENXIO instead of waiting. O_NOCTTY
    // keeps a terminal from becoming the controlling one.
    const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        throw FileError::CannotCreate(shown, errno);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const bool written = save_files::WriteAll(fd, bytes);
    // The write's errno is saved before close can overwrite it. When the write succeeded but close
    // failed, close's errno is the one reported.
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed)
        throw FileError::WriteFailed(shown, written ? errno : writeError);
}

} // namespace

// An empty path opens "." and `error` is set only on failure.
std::optional<ConfinedFolder> ConfinedFolder::Open(const std::string& path, int& error)
{
    const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    return ConfinedFolder(fd, path);
}

// The moved-from object gets -1 so its destructor does not close the handle it gave away.
ConfinedFolder::ConfinedFolder(ConfinedFolder&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), modeLimit_(other.modeLimit_), limitReplaced_(other.limitReplaced_)
{
    other.fd_ = -1;
}

ConfinedFolder& ConfinedFolder::operator=(ConfinedFolder&& other) noexcept
{
    // The self-move check matters: without it the handle would be closed and then kept.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        modeLimit_ = other.modeLimit_;
        limitReplaced_ = other.limitReplaced_;
        other.fd_ = -1;
    }
    return *this;
}

ConfinedFolder::~ConfinedFolder()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// For example, "out" or "out/" with "a/b.jpg" both give "out/a/b.jpg", and an empty path gives
// "a/b.jpg".
std::string ConfinedFolder::PathOf(std::string_view relative) const
{
    if (path_.empty())
        return std::string(relative);
    return path_.back() == '/' ? path_ + std::string(relative) : path_ + "/" + std::string(relative);
}

ConfinedFolder::Outcome ConfinedFolder::Replace(std::string_view relative, std::span<const std::string_view> bytes,
                                                unsigned sourceModes)
{
    return Write(relative, bytes, true, sourceModes);
}

ConfinedFolder::Outcome ConfinedFolder::Replace(std::string_view relative, std::string_view bytes,
                                                unsigned sourceModes)
{
    // The single view is wrapped as a one-element span; `bytes` lives until Write returns.
    return Write(relative, std::span<const std::string_view>(&bytes, 1), true, sourceModes);
}

ConfinedFolder::Outcome ConfinedFolder::CreateNew(std::string_view relative, std::string_view bytes,
                                                  unsigned sourceModes)
{
    return Write(relative, std::span<const std::string_view>(&bytes, 1), false, sourceModes);
}

// Flags 0 follow a link at the name, so a link to the file also counts.
bool ConfinedFolder::Holds(std::string_view name, std::uint64_t device, std::uint64_t inode) const
{
    struct stat st{};
    return ::fstatat(fd_, std::string(name).c_str(), &st, 0) == 0 && st.st_dev == device && st.st_ino == inode;
}

void ConfinedFolder::RemoveStaleSaveFiles() const
{
    save_files::RemoveStale(fd_);
}

std::vector<std::string> ConfinedFolder::Names() const
{
    return save_files::NamesIn(fd_);
}

ConfinedFolder::Outcome ConfinedFolder::Write(std::string_view relative, std::span<const std::string_view> bytes,
                                              bool replace, unsigned sourceModes)
{
    const std::string shown = PathOf(relative);
    OpenedFolders opened;
    int folder = fd_;
    // Each part before a slash is made if missing (EEXIST is accepted) and then opened. For
    // "a/b.jpg" the part is "a" and `relative` becomes "b.jpg".
    std::size_t slash = 0;
    while ((slash = relative.find('/')) != std::string_view::npos) {
        const std::string part(relative.substr(0, slash));
        relative.remove_prefix(slash + 1);
        // Mode 0777 is reduced by the umask as for any new folder.
        if (::mkdirat(folder, part.c_str(), 0777) != 0 && errno != EEXIST)
            throw FileError::CannotCreate(shown, errno);
        // A link (or a file) where a folder should be is never stepped through.
        const int next = ::openat(folder, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            // O_NOFOLLOW gives ELOOP on a link, and a non-folder gives ENOTDIR. Folders made
            // earlier on the way remain.
            if (errno == ELOOP || errno == ENOTDIR)
                return Outcome::LinkOnTheWay;
            throw FileError::CannotCreate(shown, errno);
        }
        opened.Add(next);
        folder = next;
    }
    const std::string name(relative);

    struct stat st{};
    // AT_SYMLINK_NOFOLLOW makes a link at the name count as a link, not as its target.
    const bool existed = ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    // This comes before the folder check, so CreateNew answers Exists even when a folder is at the
    // name.
    if (existed && !replace)
        return Outcome::Exists;
    if (existed && S_ISDIR(st.st_mode))
        throw FileError::CannotCreate(shown, EISDIR);
    // Devices, pipes and sockets are written into in place; links fall through and are replaced.
    if (existed && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        WriteInto(folder, name, bytes, shown);
        return Outcome::Written;
    }
    const bool replacesFile = existed && S_ISREG(st.st_mode);
    if (replacesFile && !save_files::ModeAllowsWriting(st))
        throw FileError::CannotCreate(shown, EACCES);
    // Example: a limit of 0600 with sourceModes 07777 gives 0600. A new file gets 0644 & 0600 =
    // 0600. A replaced 0664 file keeps 0664, or becomes 0600 when limitReplaced_ is set.
    const unsigned limit = modeLimit_ & sourceModes;
    const mode_t mode = replacesFile ? (st.st_mode & 0777 & (limitReplaced_ ? limit : 07777)) : (0644 & limit);
    // When both the mode and the bytes already match, nothing is created or renamed.
    if (replacesFile && (st.st_mode & 0777) == mode && HoldsBytes(folder, name, st, bytes))
        return Outcome::Written;  // already these bytes: nothing to write, no disk flush for the rename

    save_files::Guard guard;
    std::string newFile;
    // A replacement is created with the old file's mode; only what the umask took from it
    // needs a change of mode afterwards (which costs a journal entry per file).
    const int fd = guard.Create(folder, std::string(), mode, newFile);
    if (fd < 0)
        throw FileError::CannotCreate(shown, errno);
    struct stat created{};
    // If the umask took bits (0664 created as 0644), fchmod restores them. New files skip this so
    // the umask stays applied to them.
    if (replacesFile && (::fstat(fd, &created) != 0 || (created.st_mode & 0777) != mode))
        ::fchmod(fd, mode);
    bool written = save_files::WriteAll(fd, bytes);
    int error = errno;
    // A close failure replaces the outcome only when the write itself succeeded, so the first
    // error is the one reported.
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlinkat(folder, newFile.c_str(), 0);
        throw FileError::WriteFailed(shown, error);
    }
    // rename replaces a link at the name without following it; link never
    // replaces anything, so a file that came meanwhile stays.
    const bool placed = replace ? ::renameat(folder, newFile.c_str(), folder, name.c_str()) == 0
                                : ::linkat(folder, newFile.c_str(), folder, name.c_str(), 0) == 0;
    // errno is taken right after renameat or linkat, before the unlink below can change it.
    error = errno;
    // A successful rename has moved the new name away. For create-only, the new name is dropped
    // whether the link succeeded or not.
    if (!placed || !replace)
        ::unlinkat(folder, newFile.c_str(), 0);
    if (!placed) {
        // EEXIST from linkat means something appeared at the name after the fstatat.
        if (!replace && error == EEXIST)
            return Outcome::Exists;
        throw FileError::CannotCreate(shown, error);
    }
    return Outcome::Written;
}

} // namespace qor
