#pragma once
// How deep elements can nest in an HTML text, counted before the parser sees
// it: the parser's time and memory grow with the square of the depth (20,000
// open elements take seconds and gigabytes), and no Twine file nests deeply.
#include <cstddef>
#include <functional>
#include <string_view>

namespace qor::twine {

// A bound on the elements open at once, counted up to just past `limit`:
// a start tag opens an element, an end tag closes the innermost open one of
// its name and those inside it;
// void elements and those closed by their next sibling (p, li, td, ...)
// count nothing until an svg or math element starts, and the text of script,
// style, textarea and title, and comments, never count.
// Also gives where the deepest one starts.
std::size_t NestingBound(std::string_view html, std::size_t limit, std::size_t& deepestAt);

// A start tag read past its name (`from`) as the parser reads it: attribute
// names up to a blank, "/", ">" or "=", values quoted or not, until the ">"
// outside a value. Each byte is read once, so no text makes a scan go back.
// `attribute`, when given, gets each attribute's name as written.
struct StartTag {
    std::size_t attributes = 0;  // counted up to just past the limit
    std::size_t end = 0;         // just after its ">", or the end of the text
    bool selfClosing = false;    // "/>"
};
StartTag ReadStartTag(std::string_view html, std::size_t from, std::size_t limit,
                      const std::function<void(std::string_view name)>& attribute = {});

// Where the next "<" at or after `from` stands that is no comment's start
// (comments are passed over whole); npos when none is left.
std::size_t NextTagOpen(std::string_view html, std::size_t from);

// The same scan also counts the attributes of each start tag (the parser
// checks each new attribute against those before it, so one element of a
// hundred thousand attributes takes it minutes): the bound on the elements
// open at once and the most attributes a start tag has, each counted up to
// just past its limit, with where they are.
struct HtmlShape {
    std::size_t depth = 0;
    std::size_t depthAt = 0;
    std::size_t attributes = 0;
    std::size_t attributesAt = 0;
};
HtmlShape MeasureHtml(std::string_view html, std::size_t depthLimit, std::size_t attributeLimit);

} // namespace qor::twine
