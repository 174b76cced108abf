#pragma once
// The window's words for a failure: a file that cannot be created or written
// is told through tr() from the error's step and path (the layers below say it
// only in English); a failure the layer words in both languages in the one
// asked for; any other error as it says itself.
#include <exception>
#include <string>

#include <QString>

#include "platform/file_reading.h"
#include "story/language.h"

namespace qor {

// "ファイル <path> を作成できません", "ストリームへの書き込みエラー", a FileError's
// own text in `language`, or what() of any other error.
std::string ErrorText(const std::exception& error, Language language);

// Why a file could not be read: "ファイルではなくフォルダです", ..., or the
// system's reason for a failed call.
QString ReadFailureText(const ReadFailure& failure);

} // namespace qor
