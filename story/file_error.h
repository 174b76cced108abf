#pragma once
// Failures of writing story files and game pages, with the texts the user sees.
#include <stdexcept>
#include <string>
#include <string_view>

namespace qor {

// what() is the window's Japanese text; Describe() says the same in English
// with the system's reason, for the command-line tool.
class FileError : public std::runtime_error {
public:
    enum class Step { Create, Write };

    // "ファイル <path> を作成できません"; errorNumber is the errno of the failure, 0 when none.
    static FileError CannotCreate(const std::string& path, int errorNumber = 0);
    // "ストリームへの書き込みエラー"
    static FileError WriteFailed(const std::string& path = std::string(), int errorNumber = 0);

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

// Creates or truncates `path` and writes `bytes` in one piece.
// Throws FileError::CannotCreate or FileError::WriteFailed.
void WriteWholeFile(const std::string& path, std::string_view bytes);

// Writes `bytes` beside `path` and renames the new file over it only once it
// is complete and flushed to disk, so a failed write leaves the old file as it
// was. A symbolic link at `path` is followed; the old file's permissions and
// owner stay. A device or pipe at `path` is written into like WriteWholeFile.
void ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* reason = nullptr);

} // namespace qor
