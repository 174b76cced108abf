#pragma once
// Failures of writing story files and game pages, with the texts the user sees.
#include <stdexcept>
#include <string>
#include <string_view>

namespace qor {

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    // "ファイル <path> を作成できません"
    static FileError CannotCreate(const std::string& path);
    // "ストリームへの書き込みエラー"
    static FileError WriteFailed();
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
