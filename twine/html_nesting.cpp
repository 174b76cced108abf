/*
 * Scans HTML with a light tokenizer for the deepest element nesting and the most attributes on one
 * start tag, stopping once either passes its limit. MeasureHtml walks tag openings found by
 * NextTagOpen, which steps over comments, and reads each start tag through ReadStartTag. It skips
 * the text of raw-text elements such as script and title up to their end tag. It keeps a stack of
 * open names that each end tag cuts back to its match. Outside SVG and MathML, void elements and
 * those like p, li and td are never pushed. NestingBound is MeasureHtml with the attribute limit
 * effectively off.
 */
#include "twine/html_nesting.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <limits>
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
    // A name is letters, digits and hyphens, lowercased so "DIV" matches "div"; it is empty if the
    // first character is none of these.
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
        // Comparing the whole name means "</scripture" does not end a script.
        if (LowerName(html, at + 2) == name)
            return at;
    }
    return std::string_view::npos;
}

bool IsTagSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

} // namespace

StartTag ReadStartTag(std::string_view html, std::size_t from, std::size_t limit,
                      const std::function<void(std::string_view name)>& attribute)
{
    StartTag tag;
    std::size_t i = from;
    for (;;) {
        bool slash = false;
        // The flag holds only if "/" is the last character before ">", so "<br/>" is self-closing
        // but "<a / b>" is not.
        while (i < html.size() && (IsTagSpace(html[i]) || html[i] == '/')) {
            slash = html[i] == '/';
            ++i;
        }
        if (i >= html.size()) {
            tag.end = html.size();
            return tag;
        }
        if (html[i] == '>') {
            tag.end = i + 1;
            tag.selfClosing = slash;
            return tag;
        }
        // The count stops at limit + 1, which is enough to tell that the limit was passed.
        if (tag.attributes <= limit)
            ++tag.attributes;
        const std::size_t name = i;
        // The first character is always taken, so "=odd" is a name and every pass makes progress.
        ++i;  // a name may start with "="
        while (i < html.size() && !IsTagSpace(html[i]) && html[i] != '/' && html[i] != '>' && html[i] != '=')
            ++i;
        if (attribute)
            attribute(html.substr(name, i - name));
        while (i < html.size() && IsTagSpace(html[i]))
            ++i;
        // An attribute without "=" has no value; the loop goes on to the next name.
        if (i >= html.size() || html[i] != '=')
            continue;
        ++i;
        while (i < html.size() && IsTagSpace(html[i]))
            ++i;
        if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
            const std::size_t close = html.find(html[i], i + 1);
            // An unclosed quote runs to the end of the input, so its tags are never rescanned.
            i = close == std::string_view::npos ? html.size() : close + 1;
        } else {
            while (i < html.size() && !IsTagSpace(html[i]) && html[i] != '>')
                ++i;
        }
    }
}

std::size_t NestingBound(std::string_view html, std::size_t limit, std::size_t& deepestAt)
{
    // The limit max() - 1 leaves limit + 1 representable in size_t, so the attribute count cannot
    // wrap.
    const HtmlShape shape = MeasureHtml(html, limit, std::numeric_limits<std::size_t>::max() - 1);
    deepestAt = shape.depthAt;
    return shape.depth;
}

std::size_t NextTagOpen(std::string_view html, std::size_t from)
{
    std::size_t i = from;
    while ((i = html.find('<', i)) != std::string_view::npos && html.substr(i).starts_with("<!--")) {
        const std::size_t end = html.find("-->", i + 4);
        // An unclosed comment hides everything after it, so no tag follows.
        if (end == std::string_view::npos)
            return std::string_view::npos;
        i = end + 3;
    }
    return i;
}

HtmlShape MeasureHtml(std::string_view html, std::size_t depthLimit, std::size_t attributeLimit)
{
    HtmlShape shape;
    std::vector<std::string> open;
    bool foreign = false;
    std::size_t i = 0;
    while ((i = NextTagOpen(html, i)) != std::string_view::npos) {
        // The stack is searched from the top, so "</div>" in "<div><i></div>" pops both and the
        // depth stays 2; an end tag matching nothing is ignored.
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
        // A "<" not followed by a letter is text, as in "a<b".
        if (i + 1 >= html.size() || !IsLetter(html[i + 1])) {
            ++i;
            continue;
        }
        const std::string name = LowerName(html, i + 1);
        const StartTag tag = ReadStartTag(html, i + 1 + name.size(), attributeLimit);
        if (tag.attributes > shape.attributes) {
            shape.attributes = tag.attributes;
            shape.attributesAt = i;
            if (shape.attributes > attributeLimit)
                break;
        }
        // Their content is text up to the matching end tag. With none, the rest of the input is
        // skipped.
        if (Among(name, {"script", "style", "textarea", "title", "xmp", "plaintext"})) {
            const std::size_t end = FindEndTag(html, name, tag.end);
            i = end == std::string_view::npos ? html.size() : end + 2;
            continue;
        }
        // Records the position just past the name for the depth report.
        const std::size_t at = i + 1 + name.size();
        i = tag.end;
        // Inside SVG and MathML those HTML rules do not hold: from the first, every start tag counts.
        foreign = foreign || name == "svg" || name == "math";
        if (!foreign
            && (tag.selfClosing
                || Among(name, {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param",
                                "source", "track", "wbr", "p", "li", "dt", "dd", "option", "tr", "td", "th", "html",
                                "head", "body"})))
            continue;
        open.push_back(name);
        // Only a new maximum is recorded, with the first place it was reached.
        if (open.size() > shape.depth) {
            shape.depth = open.size();
            shape.depthAt = at;
            if (shape.depth > depthLimit)
                break;
        }
    }
    return shape;
}

} // namespace qor::twine
