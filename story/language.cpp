/*
 * Picks Japanese or English from the language part of a locale name, the text before any '_', '.'
 * or '@', and from the first non-empty locale variable.
 */
#include "story/language.h"

#include <cstdlib>

namespace qor {

Language LanguageOfLocale(std::string_view name)
{
    // "C.UTF-8" gives "C" and "ja_JP" gives "ja".
    const std::string_view language = name.substr(0, name.find_first_of("_.@"));
    if (language.empty() || language == "ja" || language == "C" || language == "POSIX")
        return Language::Japanese;
    return Language::English;
}

Language LanguageOfEnvironment()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return LanguageOfLocale(value);
    }
    return Language::Japanese;
}

} // namespace qor
