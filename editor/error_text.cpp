#include "editor/error_text.h"

#include "platform/file_error.h"

namespace qor {

std::string ErrorText(const std::exception& error)
{
    const auto* file = dynamic_cast<const FileError*>(&error);
    if (file == nullptr)
        return error.what();
    switch (file->step()) {
    case FileError::Step::Create:
        return "ファイル " + file->path() + " を作成できません";
    case FileError::Step::Write:
        return "ストリームへの書き込みエラー";
    case FileError::Step::Other:
        break;
    }
    return file->text();
}

} // namespace qor
