#include "twine/html_nesting.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace qor::twine {

namespace {

bool IsLetter(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

std::string LowerName(std::string_view html, std::size_t from)
{
    std::string name;
    while (from < html.size() && (std::isalnum(static_cast<unsigned char>(html[from])) || html[from] == '-'))
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(html[from++])));
    return name;
}

bool Among(const std::string& name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Where `</name` starts at or after `from`, ignoring case, or npos.
std::size_t FindEndTag(std::string_view html, const std::string& name, std::size_t from)
{
    for (std::size_t at = html.find("</", from); at != std::string_view::npos; at = html.find("</", at + 2)) {
        if (LowerName(html, at + 2) == name)
            return at;
    }
    return std::string_view::npos;
}

} // namespace

std::size_t NestingBound(std::string_view html, std::size_t limit, std::size_t& deepestAt)
{
    std::vector<std::string> open;
    std::size_t deepest = 0;
    deepestAt = 0;
    bool foreign = false;
    std::size_t i = 0;
    while ((i = html.find('<', i)) != std::string_view::npos) {
        if (html.substr(i).starts_with("<!--")) {
            const std::size_t end = html.find("-->", i + 4);
            i = end == std::string_view::npos ? html.size() : end + 3;
            continue;
        }
        if (i + 1 < html.size() && html[i + 1] == '/') {
            // An end tag closes its element and those opened inside it; one
            // that closes nothing open is passed over, as the parser does.
            const std::string name = LowerName(html, i + 2);
            const auto match = std::find(open.rbegin(), open.rend(), name);
            if (match != open.rend())
                open.erase(std::prev(match.base()), open.end());
            i += 2;
            continue;
        }
        if (i + 1 >= html.size() || !IsLetter(html[i + 1])) {
            ++i;
            continue;
        }
        const std::string name = LowerName(html, i + 1);
        const std::size_t tagEnd = html.find('>', i);
        const bool selfClosing = tagEnd != std::string_view::npos && tagEnd > 0 && html[tagEnd - 1] == '/';
        if (Among(name, {"script", "style", "textarea", "title", "xmp", "plaintext"})) {
            const std::size_t end = FindEndTag(html, name, i + 1);
            i = end == std::string_view::npos ? html.size() : end + 2;
            continue;
        }
        i += 1 + name.size();
        // Inside SVG and MathML those HTML rules do not hold: from the first, every start tag counts.
        foreign = foreign || name == "svg" || name == "math";
        if (!foreign
            && (selfClosing
                || Among(name, {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param",
                                "source", "track", "wbr", "p", "li", "dt", "dd", "option", "tr", "td", "th", "html",
                                "head", "body"})))
            continue;
        open.push_back(name);
        if (open.size() > deepest) {
            deepest = open.size();
            deepestAt = i;
            if (deepest > limit)
                break;
        }
    }
    return deepest;
}

} // namespace qor::twine
