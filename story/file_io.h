#pragma once
// Reading and writing whole files: story files, game pages and the desktop
// files, with the failure texts the user sees.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qor {

// what() is the window's Japanese text; Describe() says the same in English
// with the system's reason, for the command-line tool.
class FileError : public std::runtime_error {
public:
    enum class Step { Create, Write, Other };

    // A failure that is no system call's: the window's text and the same in
    // English for Describe().
    FileError(const std::string& text, const std::string& english) : FileError(text, Step::Other, english, 0) {}

    // "ファイル <path> を作成できません"; errorNumber is the errno of the failure, 0 when none.
    static FileError CannotCreate(const std::string& path, int errorNumber = 0);
    // "ストリームへの書き込みエラー"
    static FileError WriteFailed(const std::string& path = std::string(), int errorNumber = 0);
    // "ファイル <path> はストーリーファイルなので上書きできません": a file to be
    // written is the story being read, under whatever name.
    static FileError WouldReplaceStory(const std::string& path);

    Step step() const { return step_; }
    const std::string& path() const { return path_; }
    int errorNumber() const { return errorNumber_; }
    // "cannot create out.json: Permission denied", "cannot write /dev/full: No space left on device"
    std::string Describe() const;

private:
    FileError(const std::string& text, Step step, const std::string& path, int errorNumber)
        : std::runtime_error(text), step_(step), path_(path), errorNumber_(errorNumber)
    {
    }

    Step step_;
    std::string path_;
    int errorNumber_;
};

// No file larger than this is read: a story file is a few megabytes at most,
// and a larger one is a mistake (a disk image, a link to a device).
inline constexpr std::uint64_t MaxReadBytes = std::uint64_t{256} << 20;

// Whether the two paths name one file (the same device and inode), however
// they name it: through a link, or as a second name.
bool IsSameFile(const std::string& a, const std::string& b);

// Creates or truncates `path` and writes `bytes` in one piece.
// Throws FileError::CannotCreate or FileError::WriteFailed.
void WriteWholeFile(const std::string& path, std::string_view bytes);

struct AtomicWriteOptions {
    // Write to the file a symbolic link at `path` names, and keep the old
    // file's permissions and owner (a story the user saves again). Without it
    // a link at `path` is replaced by the new file and never written through.
    bool followLink = false;
    // fsync the new file before the rename: it survives a power cut whole.
    bool durable = true;
};

// Writes `bytes` into a new file beside `path` and renames it over `path` only
// once it is complete, so a failed write leaves the old file as it was. An old
// file whose permissions do not allow writing is not replaced (CannotCreate),
// also for the super-user. A device or pipe at `path` is written into, never
// replaced; a pipe nobody reads fails at once rather than waiting.
// SIGTERM or SIGINT during the write removes the new file before the process
// ends. Throws FileError::CannotCreate or FileError::WriteFailed.
void WriteFileAtomically(const std::string& path, std::string_view bytes, const AtomicWriteOptions& options);
// The same for a file made of pieces, written as they are without first
// joining them into one buffer.
void WriteFileAtomically(const std::string& path, std::span<const std::string_view> pieces,
                         const AtomicWriteOptions& options);

// The story file and other files the user names: WriteFileAtomically that
// follows a symbolic link, keeps mode and owner, and flushes to disk. Also
// removes new files that earlier saves into the same folder left behind when
// their process was killed.
void ReplaceFileAtomically(const std::string& path, std::string_view bytes);
void ReplaceFileAtomically(const std::string& path, std::span<const std::string_view> pieces);

// Takes the bytes of a file as they are made, in pieces of any size.
using ByteSink = std::function<void(std::string_view bytes)>;
// The same for a file whose bytes are made while it is written: `make` hands
// them to the sink it gets, and they reach the file in large writes, so the
// whole file is never held in memory. An exception from `make` removes the
// new file and goes on.
void ReplaceFileAtomically(const std::string& path, const std::function<void(const ByteSink&)>& make);

// Removes the new files of WriteFileAtomically in `folder` whose process no
// longer runs (a save killed with SIGKILL or by a power cut).
void RemoveStaleSaveFiles(const std::string& folder);

// The bytes of a whole file in one buffer that is never zeroed first and,
// when large, sits on huge pages: reading a story costs few page faults.
class FileBytes {
public:
    std::string_view view() const { return {data_.get(), size_}; }

private:
    friend bool ReadFileBytes(const std::string&, FileBytes&, std::string*);
    struct Free {
        void operator()(char* p) const;
    };
    std::unique_ptr<char, Free> data_;
    std::size_t size_ = 0;
};

// Reads a whole regular file of at most MaxReadBytes; false when it cannot be
// opened or read, is no regular file (a folder, a pipe, a device) or is too
// large, with the reason in English.
bool ReadFileBytes(const std::string& path, FileBytes& bytes, std::string* reason = nullptr);
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* reason = nullptr);

} // namespace qor
