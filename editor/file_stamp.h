#pragma once
// What a story file held when the window last read or wrote it: its size,
// its modification time and a hash of its bytes. Before a save the file is
// compared with it, so that a change another program (another window, qor
// replace) made since is never silently written over.
#include <cstdint>
#include <string>
#include <string_view>

#include <QByteArray>

namespace qor {

class FileStamp {
public:
    // The file at `path` as it is now; an empty stamp when there is none.
    static FileStamp Take(const std::string& path);
    // The file's size and time before it is read, and the hash of the bytes
    // then read from it: a write in between shows as a change, never as
    // the bytes read.
    static FileStamp Before(const std::string& path);
    void SetBytes(std::string_view bytes);

    bool empty() const { return !exists_; }

    // Whether the file at `path` holds other bytes than it did: a file that
    // is gone or came, or of another size; of the same size and time it is
    // taken as unchanged, else its bytes are hashed again (a touch changes
    // nothing). An empty stamp differs from nothing.
    bool DiffersFrom(const std::string& path) const;

private:
    bool exists_ = false;
    std::uint64_t size_ = 0;
    std::int64_t modifiedNs_ = 0;
    QByteArray hash_;
};

} // namespace qor
