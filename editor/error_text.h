#pragma once
// The window's words for a failure: a file that cannot be created or written
// is told in Japanese from the error's step and path (the layers below say it
// only in English); any other error as it says itself.
#include <exception>
#include <string>

namespace qor {

// "ファイル <path> を作成できません", "ストリームへの書き込みエラー", or what() of any other error.
std::string ErrorText(const std::exception& error);

} // namespace qor
