/*
 * Converts names between plain text and HTML on their way to and from Twine, and scans a passage's
 * HTML for elements and attributes that run code or restyle the page. HtmlOfPlainText escapes only
 * "<" and an "&" that could start a reference; PlainTextOfHtml decodes "&amp;" and "&lt;" along
 * with a short fixed set of other named references and numeric ones. ActiveContentOf walks tags
 * with NextTagOpen and ReadStartTag, so comments and attribute values are passed over the same way
 * the depth measure reads them.
 */
#include "twine/plain_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>

#include "twine/html_nesting.h"

namespace qor::twine {

namespace {

// Writes one code point as one to four UTF-8 bytes, chosen by its range; for example U+00E9
// becomes 0xC3 0xA9 (0xC0|3, then 0x80|0x29).
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The character of a numeric reference "#N" or "#xN" (without "&" and ";"), or 0.
char32_t NumericReference(std::string_view name)
{
    // Needs "#" and at least one more byte; "#x" alone leaves no digits and is refused below.
    if (name.size() < 2 || name[0] != '#')
        return 0;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    std::uint32_t value = 0;
    // The whole digit run must be read and must fit in 32 bits, so "#12a", "#x" and overlong
    // numbers give 0, while "#x41" reads 0x41, an "A".
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty())
        return 0;
    // What no text may hold: NUL, surrogates and beyond Unicode.
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return 0;
    return value;
}

// Folds only bytes that std::tolower maps; it is used only to compare tag and attribute names
// against ASCII names.
std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The linear search keeps the order items were first seen in and drops repeats.
void AddOnce(std::vector<std::string>& found, std::string item)
{
    if (std::find(found.begin(), found.end(), item) == found.end())
        found.push_back(std::move(item));
}

} // namespace

std::string HtmlOfPlainText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // An "&" before a space, punctuation or the end of the text cannot start a reference and
        // is kept; "a&b" becomes "a&amp;b". A ">" is never escaped.
        const bool startsReference =
                c == '&' && i + 1 < text.size() && (std::isalnum(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '#');
        if (startsReference)
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
    return out;
}

std::string PlainTextOfHtml(std::string_view html)
{
    std::string out;
    out.reserve(html.size());
    std::size_t i = 0;
    while (i < html.size()) {
        // The longest accepted form, "&#x10FFFF;", spans 9 bytes from "&" to ";", so it fits
        // within the 10-byte window.
        const std::size_t end = html[i] == '&' ? html.find(';', i + 1) : std::string_view::npos;
        // A reference is short: a ";" far away ends no reference.
        if (end == std::string_view::npos || end - i > 10) {
            out += html[i++];
            continue;
        }
        const std::string_view name = html.substr(i + 1, end - i - 1);
        if (name == "lt") {
            out += '<';
        } else if (name == "gt") {
            out += '>';
        } else if (name == "amp") {
            out += '&';
        } else if (name == "quot") {
            out += '"';
        } else if (const char32_t c = name == "#39" ? U'\'' : NumericReference(name); c != 0) {
            AppendUtf8(out, c);
        } else {
            // An unknown or invalid name copies only the "&" and rescans from the next byte, so
            // "&foo;" comes through unchanged.
            out += html[i++];
            continue;
        }
        i = end + 1;
    }
    return out;
}

std::vector<std::string> ActiveContentOf(std::string_view html)
{
    std::vector<std::string> found;
    std::size_t i = 0;
    // Each pass starts at a "<" outside a comment; i then moves past the tag it read, or on by one
    // byte, so the loop always advances.
    while ((i = NextTagOpen(html, i)) != std::string_view::npos) {
        std::size_t nameEnd = i + 1;
        while (nameEnd < html.size() && std::isalnum(static_cast<unsigned char>(html[nameEnd])))
            ++nameEnd;
        // A "<" with no letter or digit after it, such as the start of "</script>" or a lone "<",
        // opens no element and is stepped over.
        if (nameEnd == i + 1) {
            ++i;
            continue;
        }
        const std::string name = Lower(html.substr(i + 1, nameEnd - i - 1));
        if (name == "script" || name == "iframe" || name == "object" || name == "style" || name == "meta")
            AddOnce(found, "<" + name + ">");
        // Reading the whole start tag moves i past its quoted values, so a "<" inside a value is
        // not taken as a tag; the limit sits at the top of size_t so no real tag reaches it.
        const StartTag tag = ReadStartTag(html, nameEnd, std::numeric_limits<std::size_t>::max() - 1,
                                          [&found](std::string_view attribute) {
                                              const std::string lower = Lower(attribute);
                                              // "on" by itself is no event attribute. Case is
                                              // folded first, so "OnClick" and "onclick" are
                                              // reported once, as "onclick=".
                                              if (lower.size() > 2 && lower.starts_with("on"))
                                                  AddOnce(found, lower + "=");
                                          });
        i = tag.end;
    }
    return found;
}

} // namespace qor::twine
