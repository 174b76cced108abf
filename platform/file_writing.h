#pragma once
// Writing whole files: one function, in three shapes of bytes, and the
// options that say how. Throws FileError (platform/file_error.h).
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_error.h"

namespace qor {

struct WriteOptions {
    // Written into a new file beside `path` and renamed over it only once it
    // is complete, so a failed write leaves the old file as it was; SIGTERM or
    // SIGINT during the write removes the new file. An old file whose
    // permissions do not allow writing is not replaced (also for the
    // super-user), nor is a folder. A device or pipe at `path` is written
    // into, never replaced; a pipe nobody reads fails at once. Without it,
    // `path` is created or truncated and written in place.
    bool beside = true;
    // Write to the file a symbolic link at `path` names, and keep the old
    // file's permissions and owner (a story the user saves again). Without it
    // a link at `path` is replaced by the new file and never written through.
    bool followLink = false;
    // fsync the new file before the rename: it survives a power cut whole.
    bool durable = true;
    // First remove the new files that writes killed with SIGKILL or by a
    // power cut left in the folder.
    bool removeStale = false;
    // The permission bits a new file may have before the umask: a file made
    // from private sources (a story, images) leaves out what they lack.
    unsigned newFileModes = 0666;
};

// The story file and any other file the user names.
inline constexpr WriteOptions UserFile{.beside = true, .followLink = true, .durable = true, .removeStale = true};
// A file written where it is, as `>` in a shell does.
inline constexpr WriteOptions InPlace{.beside = false, .followLink = true, .durable = false, .removeStale = false};

void WriteFile(const std::string& path, std::string_view bytes, const WriteOptions& options);
// A file made of pieces, written as they are without first joining them.
void WriteFile(const std::string& path, std::span<const std::string_view> pieces, const WriteOptions& options);

// Takes the bytes of a file as they are made, in pieces of any size.
using ByteSink = std::function<void(std::string_view bytes)>;
// A file whose bytes are made while it is written: `make` hands them to the
// sink it gets, and they reach the file in large writes, so the whole file is
// never held in memory. An exception from `make` removes the new file and goes on.
void WriteFile(const std::string& path, const std::function<void(const ByteSink&)>& make,
               const WriteOptions& options);

// Removes the new files of a write beside in `folder` whose process no longer runs.
void RemoveStaleSaveFiles(const std::string& folder);

} // namespace qor
