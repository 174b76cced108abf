#pragma once
// Writing into a folder the user chose (an export, the preview's folder)
// without ever leaving it. The folder is opened once and every file is made
// relative to that handle, stepping into its subfolders one at a time without
// following a symbolic link, so neither a link below the folder nor a long
// working-folder path can send a write elsewhere. Each file is written beside
// its name and renamed over it only when complete: after any interruption a
// file holds either its old or its new bytes.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

class ConfinedFolder {
public:
    // Opens the folder at `path` ("" is the current folder). The path itself
    // may go through links: the folder is the one the user chose. nullopt,
    // with `error` the errno, when it cannot be opened.
    static std::optional<ConfinedFolder> Open(const std::string& path, int& error);

    ConfinedFolder(ConfinedFolder&& other) noexcept;
    ConfinedFolder& operator=(ConfinedFolder&& other) noexcept;
    ConfinedFolder(const ConfinedFolder&) = delete;
    ConfinedFolder& operator=(const ConfinedFolder&) = delete;
    ~ConfinedFolder();

    // The folder's path as given, and a file in it as the user's messages name it.
    const std::string& path() const { return path_; }
    std::string PathOf(std::string_view relative) const;

    enum class Outcome {
        Written,
        Exists,        // CreateNew only: something is at the name already
        LinkOnTheWay,  // a folder on the way is a symbolic link (or no folder): nothing written
    };

    // Writes the file `relative` ("a/b.jpg": parts without "." or ".."),
    // making the folders on the way. A regular file there is replaced and
    // keeps its permission bits; a new file gets 0644 less the umask and less
    // what its source lacks (`sourceModes`, and the folder's LimitModes): a
    // private image or story makes a private copy, never a more open one. A
    // link there is replaced, never written through; a device or pipe is
    // written into. A read-only file is not replaced (also for root), nor is a
    // folder. Throws FileError.
    Outcome Replace(std::string_view relative, std::span<const std::string_view> bytes,
                    unsigned sourceModes = 07777);
    Outcome Replace(std::string_view relative, std::string_view bytes, unsigned sourceModes = 07777);

    // Writes the file only when nothing (not even a dangling link) is at the
    // name yet. Throws FileError.
    Outcome CreateNew(std::string_view relative, std::string_view bytes, unsigned sourceModes = 07777);

    // Every file written from now on is made from a source with these
    // permission bits (the story file): new files get none it lacks; with
    // `alsoReplaced` (a folder of the program's own) neither do files written
    // again.
    void LimitModes(unsigned modes, bool alsoReplaced = false)
    {
        modeLimit_ = modes;
        limitReplaced_ = alsoReplaced;
    }

    // Whether `name` in the folder is, or leads by a link to, the file with
    // this device and inode.
    bool Holds(std::string_view name, std::uint64_t device, std::uint64_t inode) const;

    // Removes the new files that writes killed before their rename left behind.
    void RemoveStaleSaveFiles() const;

    // The names in the folder itself, "." and ".." left out.
    std::vector<std::string> Names() const;

    // The handle, for listing the folder; it stays the folder's.
    int fd() const { return fd_; }

private:
    ConfinedFolder(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

    Outcome Write(std::string_view relative, std::span<const std::string_view> bytes, bool replace,
                  unsigned sourceModes);

    int fd_ = -1;
    std::string path_;
    unsigned modeLimit_ = 07777;
    bool limitReplaced_ = false;
};

} // namespace qor
