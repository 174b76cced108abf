/*
 * Escapes and unescapes what Twee treats specially: brackets, braces and backslashes in names, a
 * text line that begins with "::", and backslashes and quotes in Harlowe strings; it also
 * recognises page passage names.
 */
#include "twine/twee_format.h"

namespace qor::twine {

std::string EscapeName(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        // For example, "a[b]" is written as "a\[b\]".
        if (c == '[' || c == ']' || c == '{' || c == '}' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

std::string UnescapeName(std::string_view escaped)
{
    std::string out;
    out.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        // A lone trailing backslash has nothing after it to escape and is kept as itself.
        if (escaped[i] == '\\' && i + 1 < escaped.size())
            ++i;
        out += escaped[i];
    }
    return out;
}

std::string EscapeTextLine(std::string_view line)
{
    if (line.starts_with("::"))
        return "\\" + std::string(line);
    return std::string(line);
}

std::string UnescapeTextLine(std::string_view line)
{
    if (line.starts_with("\\::"))
        return std::string(line.substr(1));
    return std::string(line);
}

std::string HarloweString(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

bool IsPageNumberName(std::string_view name, int& number)
{
    // At most two digits and no leading zero: "7" and "42" pass, while "0", "07" and "100" fail.
    if (name.empty() || name.size() > 2 || name[0] == '0')
        return false;
    number = 0;
    for (const char c : name) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0');
    }
    return true;
}

} // namespace qor::twine
