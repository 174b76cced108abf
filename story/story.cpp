/*
 * Small queries on a story: whether a page has content or a running countdown, whether a link text
 * names an image, and the two-digit page labels that start each page entry.
 */
#include "story/story.h"

#include <algorithm>
#include <cstdio>

#include "encoding/sjis.h"

namespace qor {

bool PageHasContent(const Page& page)
{
    return !page.message.empty()
           || std::any_of(page.links.begin(), page.links.end(), [](const Link& link) { return !link.text.empty(); });
}

bool PageHasContent(const Story& story, int pageNumber)
{
    // Numbers outside 1..PageCount are refused before the 0-based array is indexed.
    return pageNumber >= 1 && pageNumber <= PageCount
           && PageHasContent(story.pages[static_cast<std::size_t>(pageNumber - 1)]);
}

bool HasCountdown(const Page& page)
{
    return page.timerSeconds >= 2;
}

bool IsImageLinkText(std::string_view linkText)
{
    return SjisContains(linkText, ".jpg") || SjisContains(linkText, ".gif");
}

std::string PageLabel(std::int32_t number)
{
    if (number >= 0 && number <= 99)  // every page and the timer's targets but 100: no formatting needed
        return {static_cast<char>('0' + number / 10), static_cast<char>('0' + number % 10)};
    char buf[16];
    // Precision 2 zero-pads to at least two digits, so 100 gives "100" and -1 gives "-01".
    std::snprintf(buf, sizeof buf, "%.*d", 2, static_cast<int>(number));
    return buf;
}

std::string PageEntry(int pageIndex, const std::string& storedMessage)
{
    // Index 0 gives "01>" followed by the stored message.
    return PageLabel(pageIndex + 1) + ">" + storedMessage;
}

} // namespace qor
