#pragma once
// Reading whole files (story files, JSON, images), with the reason in English
// when a file cannot be read.
#include <cstdint>
#include <memory>
#include <string>

namespace qor {

// No file larger than this is read: a story file is a few megabytes at most,
// and a larger one is a mistake (a disk image, a link to a device).
inline constexpr std::uint64_t MaxReadBytes = std::uint64_t{256} << 20;

// Whether the two paths name one file (the same device and inode), however
// they name it: through a link, or as a second name.
bool IsSameFile(const std::string& a, const std::string& b);

// Why a file could not be read, for the layer above to say in its words.
struct ReadFailure {
    enum class Kind { System, Folder, NotRegularFile, TooLarge };
    Kind kind = Kind::System;
    int errorNumber = 0;  // of a failed system call
    // In English: "No such file or directory", "is a folder, not a file",
    // "is not a regular file", "is larger than 256 MiB".
    std::string Describe() const;
};

// The bytes of a whole file in one buffer that is never zeroed first and,
// when large, sits on huge pages: reading a story costs few page faults.
class FileBytes {
public:
    std::string_view view() const { return {data_.get(), size_}; }

private:
    friend bool ReadFileBytes(const std::string&, FileBytes&, ReadFailure*);
    struct Free {
        void operator()(char* p) const;
    };
    std::unique_ptr<char, Free> data_;
    std::size_t size_ = 0;
};

// Reads a whole regular file of at most MaxReadBytes; false when it cannot be
// opened or read, is no regular file (a folder, a pipe, a device) or is too
// large, with the reason (in English as a text).
bool ReadFileBytes(const std::string& path, FileBytes& bytes, ReadFailure* failure);
bool ReadFileBytes(const std::string& path, FileBytes& bytes, std::string* reason = nullptr);
bool ReadWholeFile(const std::string& path, std::string& bytes, ReadFailure* failure);
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* reason = nullptr);

} // namespace qor
