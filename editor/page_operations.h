#pragma once
// The page commands' work on the story tables, without any widget: blank
// rows, renumbering of link and timer targets, row moves and paste.
// Page indexes are 0..PageCount-1; page numbers (n) are index + 1.
#include <vector>

#include "story/story.h"

namespace qor {

// Empty message and link texts, link targets 1, no timer, timer target 1.
Page BlankPage();

// Everything of a blank page except the message: the message is emptied by
// the message box's change handler, which stores nothing while the editor
// is not ready.
void BlankPageExceptMessage(Page& page);

// Page 99 has content when its message or any link text is not empty.
bool LastPageHasContent(const Story& story);

// Insert is refused with page 99 selected or while page 99 has content;
// the test holds whether or not a page is selected (-1 for none).
bool InsertRefused(const Story& story, int selectedIndex);

// Before inserting at page n: every link and timer target t with
// n <= t <= 98 becomes t + 1; 99 and CloseTarget stay.
void RenumberForInsert(Story& story, int pageNumber);

// Before deleting page n: every link target t with t >= n and t >= 2, and every
// timer target with n <= t <= 99 and t >= 2, becomes t - 1. A target of the
// deleted page leads to the page before it; 1 and CloseTarget stay.
void RenumberForDelete(Story& story, int pageNumber);

// Rows s..97 move up by one, from the end; row s keeps its values.
void MoveRowsForInsert(Story& story, int selectedIndex);

// Rows s+1..98 move down by one, from the front; row 98 becomes blank.
void MoveRowsForDelete(Story& story, int selectedIndex);

// Row s := row copiedPage, all thirteen values unchanged.
void PasteRow(Story& story, int selectedIndex, int copiedPage);

// A link or timer of another page that leads to a page in the game: a link
// with a text, a timer that counts down, on a page with content.
struct PageReference {
    int pageNumber = 0;
    int slot = -1;  // link slot 0..4; -1 for the timer
};
// The references to page n, in page order, links before the timer.
std::vector<PageReference> ReferencesTo(const Story& story, int pageNumber);

} // namespace qor
