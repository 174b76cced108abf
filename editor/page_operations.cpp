/*
 * Edits on a Story's fixed page array that the page commands build on: blank rows, target
 * renumbering, row shifts for insert and delete, paste, and a search for references. Renumbering
 * works on 1-based page numbers, while row moves and paste work on 0-based indexes. The functions
 * change only the Story passed in.
 */
#include "editor/page_operations.h"

#include <algorithm>

namespace qor {

namespace {

constexpr int LastPageIndex = PageCount - 1;

} // namespace

Page BlankPage()
{
    return Page{};
}

void BlankPageExceptMessage(Page& page)
{
    // The message is copied out before the page is replaced, then put back.
    const std::string message = page.message;
    page = BlankPage();
    page.message = message;
}

bool LastPageHasContent(const Story& story)
{
    return PageHasContent(story.pages[LastPageIndex]);
}

bool InsertRefused(const Story& story, int selectedIndex)
{
    // Refused when the last row is selected or has content, since MoveRowsForInsert overwrites the
    // last row with the one before it.
    return selectedIndex == LastPageIndex || LastPageHasContent(story);
}

void RenumberForInsert(Story& story, int pageNumber)
{
    auto shift = [pageNumber](std::int32_t& target) {
        // Inserting at page 3 turns a target of 3 into 4 and leaves 2; a target above the last
        // index stays, so the last page's number and anything higher are kept.
        if (target >= pageNumber && target <= LastPageIndex)
            ++target;
    };
    for (Page& page : story.pages) {
        for (Link& link : page.links)
            shift(link.target);
        shift(page.timerTarget);
    }
}

void RenumberForDelete(Story& story, int pageNumber)
{
    // Never below 2, so a target of 1 never drops to 0; deleting page 5 turns a target of 5 into
    // 4, the page before it, and 6 into 5.
    const int lowest = std::max(pageNumber, 2);
    for (Page& page : story.pages) {
        for (Link& link : page.links)
            if (link.target >= lowest)
                --link.target;
        // CloseTarget is no page and keeps closing the game window.
        if (page.timerTarget >= lowest && page.timerTarget <= PageCount)
            --page.timerTarget;
    }
}

namespace {

bool IsPageIndex(int index)
{
    return index >= 0 && index <= LastPageIndex;
}

} // namespace

void MoveRowsForInsert(Story& story, int selectedIndex)
{
    if (!IsPageIndex(selectedIndex))
        return;
    // Copies from the end so each row is read before it is overwritten; row selectedIndex keeps
    // its old values until the caller blanks it.
    for (int j = LastPageIndex - 1; j >= selectedIndex; --j)
        story.pages[j + 1] = story.pages[j];
}

void MoveRowsForDelete(Story& story, int selectedIndex)
{
    if (!IsPageIndex(selectedIndex))
        return;
    // Copies from the front; the freed last row is then blanked.
    for (int j = selectedIndex + 1; j <= LastPageIndex; ++j)
        story.pages[j - 1] = story.pages[j];
    story.pages[LastPageIndex] = BlankPage();
}

void PasteRow(Story& story, int selectedIndex, int copiedPage)
{
    // Either index out of range, such as -1 for no copied page, leaves the story unchanged.
    if (IsPageIndex(selectedIndex) && IsPageIndex(copiedPage))
        story.pages[selectedIndex] = story.pages[copiedPage];
}

std::vector<PageReference> ReferencesTo(const Story& story, int pageNumber)
{
    std::vector<PageReference> references;
    for (int p = 0; p < PageCount; ++p) {
        const Page& page = story.pages[static_cast<std::size_t>(p)];
        // The page itself and pages without content are skipped; results carry page numbers,
        // 1-based, and link slots, 0-based.
        if (p + 1 == pageNumber || !PageHasContent(page))
            continue;
        for (int k = 0; k < LinkCount; ++k) {
            const Link& link = page.links[static_cast<std::size_t>(k)];
            if (!link.text.empty() && link.target == pageNumber)
                references.push_back({p + 1, k});
        }
        // The timer entry, slot -1, comes after the page's links.
        if (HasCountdown(page) && page.timerTarget == pageNumber)
            references.push_back({p + 1, -1});
    }
    return references;
}

} // namespace qor
