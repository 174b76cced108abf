#pragma once
// The two languages the program speaks, and which one a locale asks for.
#include <string_view>

namespace qor {

enum class Language { Japanese, English };

// Japanese for a Japanese locale ("ja", "ja_JP.UTF-8") and for the C/POSIX
// locale (unset, "C", "C.UTF-8", "POSIX"), as the program always spoke it;
// English for any other.
Language LanguageOfLocale(std::string_view name);

// The locale that messages follow: LC_ALL, else LC_MESSAGES, else LANG (the
// first that is set and not empty).
Language LanguageOfEnvironment();

} // namespace qor
