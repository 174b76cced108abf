#pragma once
// The small pieces of Twee 3 notation that both its writer and its reader use.
#include <string>
#include <string_view>

namespace qor::twine {

// The tag of the extra passage that ends the game where a timer closes it.
inline constexpr std::string_view CloseTag = "qor-close";
inline constexpr std::string_view ClosePassageName = "閉じる";

// A passage or tag name with "[ ] { } \" escaped by a backslash, and back:
// a backslash before any character yields that character.
std::string EscapeName(std::string_view name);
std::string UnescapeName(std::string_view escaped);

// A line of passage text that starts with "::" would start a passage: it is
// written as "\::", and read back.
std::string EscapeTextLine(std::string_view line);
std::string UnescapeTextLine(std::string_view line);

// A Harlowe string literal in double quotes with only '\' and '"' escaped.
std::string HarloweString(std::string_view text);

// "1".."99", without a leading zero: the name of a page's passage.
bool IsPageNumberName(std::string_view name, int& number);

} // namespace qor::twine
