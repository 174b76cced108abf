#pragma once
// What the file writers share (platform/file_writing.cpp, story/confined_folder.cpp): the new
// file that an atomic write fills beside the final name before renaming it
// there (".qor-save-PID-N"), which SIGTERM or SIGINT removes and which a later
// write removes when a killed process left it behind; writing pieces whole;
// and the permission rule for replacing a file.
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace qor::save_files {

// Writes every piece, in order; false with errno set when a write fails.
bool WriteAll(int fd, std::span<const std::string_view> pieces);

// Whether the permission bits allow writing, as they would for a user who is
// not the super-user (the kernel lets root replace a read-only file).
bool ModeAllowsWriting(const struct stat& st);

// While alive, SIGTERM and SIGINT remove the new file made by Create before
// the process ends (and are then handled as they were before). Writes from
// several threads take turns: there is one file name to remember.
class Guard {
public:
    Guard();
    ~Guard();
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

    // Creates a new file of our naming with `mode` (less the umask) in the
    // folder `folderFd` (AT_FDCWD: the process's current folder) with `prefix`
    // before the name ("dir/" or ""). `name` is then the file's name relative
    // to folderFd. -1, with errno set, when that is not possible.
    int Create(int folderFd, const std::string& prefix, mode_t mode, std::string& name);

private:
    std::lock_guard<std::mutex> lock_;
};

// Removes the new files in the folder whose process no longer runs.
void RemoveStale(int folderFd);

// The names in the folder, "." and ".." left out; none when it cannot be listed.
std::vector<std::string> NamesIn(int folderFd);

} // namespace qor::save_files
