/*
 * Edits the story's page and link tables in place. Free slots and pages are found by scanning from
 * the front, and each edit checks its page index, slot and target range before it writes anything.
 * AddLinkedPage works on a copy of the story and commits it only when both the new page and its
 * link fit.
 */
#include "story/map_edits.h"

#include <cstdio>

namespace qor {

namespace {

bool IsPageIndex(int index)
{
    return index >= 0 && index < PageCount;
}

bool IsPageNumber(int number)
{
    return number >= 1 && number <= PageCount;
}

} // namespace

std::optional<int> FreeLinkSlot(const Page& page)
{
    // A slot is free when its text is empty, whatever target it still holds.
    for (int slot = 0; slot < LinkCount; ++slot) {
        if (page.links[static_cast<std::size_t>(slot)].text.empty())
            return slot;
    }
    return std::nullopt;
}

std::optional<int> FreePage(const Story& story)
{
    for (int index = 0; index < PageCount; ++index) {
        if (!PageHasContent(story.pages[static_cast<std::size_t>(index)]))
            return index;
    }
    return std::nullopt;
}

std::string DefaultLinkText(int pageNumber)
{
    char number[16];
    // %02d pads to two digits, so page 7 gives "07 " before the Shift_JIS bytes.
    std::snprintf(number, sizeof number, "%02d ", pageNumber);
    return number + std::string("\x82\xD6");  // "へ"
}

std::optional<int> AddLink(Story& story, int from, int to, const std::string& text)
{
    if (!IsPageIndex(from) || !IsPageNumber(to) || text.empty())
        return std::nullopt;
    Page& page = story.pages[static_cast<std::size_t>(from)];
    const std::optional<int> slot = FreeLinkSlot(page);
    if (slot)
        page.links[static_cast<std::size_t>(*slot)] = Link{text, to};
    return slot;
}

std::optional<int> AddPage(Story& story, const std::string& message)
{
    const std::optional<int> index = FreePage(story);
    if (index) {
        // A page without content may still hold timer values and link
        // targets nobody sees; the new page starts from a blank one.
        Page blank;
        blank.message = message;
        story.pages[static_cast<std::size_t>(*index)] = blank;
    }
    return index;
}

std::optional<int> AddLinkedPage(Story& story, int from, const std::string& message, const std::string& linkText)
{
    if (!IsPageIndex(from) || !FreeLinkSlot(story.pages[static_cast<std::size_t>(from)]))
        return std::nullopt;
    Story after = story;
    const std::optional<int> index = AddPage(after, message);
    // The page linked from is free itself when it has no content yet.
    if (!index || *index == from)
        return std::nullopt;
    // The link takes the new page's number, index + 1: a page at index 4 is linked as page 5.
    AddLink(after, from, *index + 1, linkText.empty() ? DefaultLinkText(*index + 1) : linkText);
    story = std::move(after);
    return index;
}

bool Retarget(Story& story, int page, int slot, int to)
{
    if (!IsPageIndex(page) || slot < -1 || slot >= LinkCount)
        return false;
    Page& p = story.pages[static_cast<std::size_t>(page)];
    // Slot -1 is the timer, and only the timer may lead to CloseTarget.
    if (slot < 0) {
        if (!IsPageNumber(to) && to != CloseTarget)
            return false;
        p.timerTarget = to;
        return true;
    }
    if (!IsPageNumber(to))
        return false;
    p.links[static_cast<std::size_t>(slot)].target = to;
    return true;
}

bool RemoveLink(Story& story, int page, int slot)
{
    if (!IsPageIndex(page) || slot < -1 || slot >= LinkCount)
        return false;
    Page& p = story.pages[static_cast<std::size_t>(page)];
    // Only the seconds are cleared; timerTarget keeps its value.
    if (slot < 0)
        p.timerSeconds = 0;
    else
        p.links[static_cast<std::size_t>(slot)] = Link{};
    return true;
}

} // namespace qor
