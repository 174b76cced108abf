#pragma once
// The story map's edits on the story tables, without any widget: a new link
// between two pages, a new page linked from another, a link or timer led
// elsewhere or removed. Page indexes are 0..PageCount-1; page numbers are
// index + 1. Each returns false, changing nothing, when it cannot be done.
#include <optional>
#include <string>

#include "story/story.h"

namespace qor {

// The first link slot (0..4) whose text is empty, where a new link goes.
std::optional<int> FreeLinkSlot(const Page& page);

// The first page without content, where a new page goes.
std::optional<int> FreePage(const Story& story);

// The default text of a new link to page n: "NN へ" (Shift_JIS bytes).
std::string DefaultLinkText(int pageNumber);

// A link with `text` (Shift_JIS, not empty) from page `from` to page
// number `to` in the first free slot; the slot, or none when all five hold
// text or `to` is outside 1..99.
std::optional<int> AddLink(Story& story, int from, int to, const std::string& text);

// The first free page becomes a page with `message`, linked from page
// `from` with `linkText` (empty: DefaultLinkText); its index, or none when
// no page is free or `from` has no free slot.
std::optional<int> AddLinkedPage(Story& story, int from, const std::string& message, const std::string& linkText);

// The first free page becomes a page with `message`; its index, or none.
std::optional<int> AddPage(Story& story, const std::string& message);

// Link `slot` (0..4; -1 for the timer) of page `page` now leads to page
// number `to` (1..99, or CloseTarget for the timer).
bool Retarget(Story& story, int page, int slot, int to);

// Link `slot` is removed as an empty slot is stored (no text, target 1); the
// timer (slot -1) is turned off (0 seconds, its target kept).
bool RemoveLink(Story& story, int page, int slot);

} // namespace qor
