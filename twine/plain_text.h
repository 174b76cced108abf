#pragma once
// Where Twine and this program read a text differently. In Twine a story's
// name and a passage's name are plain text, while every text of a story here
// is HTML (the title stands in the pages' <title>, a link text in an <a>):
// such names are escaped on their way in and read back on their way out.
// A passage's own text is the author's HTML in both, but what in it runs or
// restyles the page is worth a word to the author.
#include <string>
#include <string_view>
#include <vector>

namespace qor::twine {

// The text as HTML that shows it as written: every "<" as "&lt;", and an "&"
// that would start a character reference (a letter, digit or "#" after it)
// as "&amp;". Other text stays as it is ("Tom & Jerry", "a->b"), so the
// author does not meet references where none were needed.
std::string HtmlOfPlainText(std::string_view text);

// The text an HTML title shows, as far as HtmlOfPlainText and the character
// references of an import make it: "&lt;", "&gt;", "&amp;", "&quot;",
// "&#39;" and "&#N;" / "&#xN;" become their characters; anything else stays.
std::string PlainTextOfHtml(std::string_view html);

// What in a passage's HTML runs or acts on the whole page: "<script>",
// "<iframe>", "<object>", "<style>", "<meta>" and each event attribute
// ("onclick="), once each, in the order they first come.
std::vector<std::string> ActiveContentOf(std::string_view html);

} // namespace qor::twine
