// The map's edits on the story tables: what each changes, and that a refused
// edit changes nothing.
#include <gtest/gtest.h>

#include "story/map_edits.h"

namespace qor {
namespace {

// Suffix that AddLinkedPage puts after the page label when no link text is given, as in "04 " +
// To.
const std::string To = "\x82\xD6";  // "へ"

// Pages 1, 2, 3 and 6 have content. Page 4 has only a timer and a link target without text and
// counts as free, so the first free page index is 3. Page 6 has all LinkCount slots filled.
Story Sample()
{
    Story story;
    story.pages[0].message = "start";
    story.pages[0].links[0] = {"a", 2};
    story.pages[0].links[2] = {"c", 3};
    story.pages[1].message = "two";
    story.pages[2].links[1] = {"only a link", 1};
    // Page 4 has no content but leftovers nobody sees.
    story.pages[3].timerSeconds = 30;
    story.pages[3].links[4].target = 7;
    story.pages[5].message = "six";
    for (int slot = 0; slot < LinkCount; ++slot)
        story.pages[5].links[static_cast<std::size_t>(slot)] = {"full", 1};
    return story;
}

TEST(MapEdits, EachEditChangesWhatItSaysAndNothingElse)
{
    struct Case {
        const char* what;
        bool (*edit)(Story&);
        void (*expect)(Story&);  // applies the expected change to the sample
    };
    // Page arguments and return values index from 0, while link targets count pages from 1. So
    // AddLinkedPage returning 3 makes a link to page 4. A slot of -1 means the page's timer.
    const Case cases[] = {
        {"a link goes into the first free slot",
         [](Story& s) { return AddLink(s, 0, 9, "go") == 1; },
         [](Story& s) { s.pages[0].links[1] = {"go", 9}; }},
        {"a new linked page is the first free page, blank but its message",
         [](Story& s) { return AddLinkedPage(s, 1, "new", "") == 3; },
         [](Story& s) {
             // The whole page is reset, so page 4's leftover timer and link target are gone too.
             s.pages[3] = Page{};
             s.pages[3].message = "new";
             s.pages[1].links[0] = {"04 " + To, 4};
         }},
        {"a new page with the link text given",
         [](Story& s) { return AddLinkedPage(s, 0, "m", "on") == 3; },
         [](Story& s) {
             s.pages[3] = Page{};
             s.pages[3].message = "m";
             s.pages[0].links[1] = {"on", 4};
         }},
        {"a new page alone",
         [](Story& s) { return AddPage(s, "x") == 3; },
         [](Story& s) {
             s.pages[3] = Page{};
             s.pages[3].message = "x";
         }},
        {"a link led elsewhere", [](Story& s) { return Retarget(s, 0, 2, 40); },
         [](Story& s) { s.pages[0].links[2].target = 40; }},
        {"a timer led to close", [](Story& s) { return Retarget(s, 3, -1, CloseTarget); },
         [](Story& s) { s.pages[3].timerTarget = CloseTarget; }},
        {"a link removed as an empty slot", [](Story& s) { return RemoveLink(s, 0, 2); },
         [](Story& s) { s.pages[0].links[2] = Link{}; }},
        {"a timer turned off, its target kept", [](Story& s) { return RemoveLink(s, 3, -1); },
         [](Story& s) { s.pages[3].timerSeconds = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case edits one fresh sample and applies its expected change to another. Whole
        // stories are compared, so any further change fails.
        Story edited = Sample();
        EXPECT_TRUE(c.edit(edited));
        Story expected = Sample();
        c.expect(expected);
        EXPECT_EQ(edited, expected);
    }
}

TEST(MapEdits, RefusedEditsChangeNothing)
{
    struct Case {
        const char* what;
        bool (*edit)(Story&);
    };
    // Refused here: slot 5 is out of range, page 100 is out of range, and a link may not be led to
    // CloseTarget, though a timer may. The page a new linked page would come from may not be the
    // free page itself.
    const Case cases[] = {
        {"a sixth link", [](Story& s) { return AddLink(s, 5, 1, "x").has_value(); }},
        {"a link to no page", [](Story& s) { return AddLink(s, 0, 100, "x").has_value(); }},
        {"a link without text", [](Story& s) { return AddLink(s, 0, 2, "").has_value(); }},
        {"a new page from a full page", [](Story& s) { return AddLinkedPage(s, 5, "m", "").has_value(); }},
        {"a new page from a page without content, which would be the new page itself",
         [](Story& s) { return AddLinkedPage(s, 3, "m", "").has_value(); }},
        {"a link led to 100", [](Story& s) { return Retarget(s, 0, 0, CloseTarget); }},
        {"a timer led to 0", [](Story& s) { return Retarget(s, 0, -1, 0); }},
        {"slot 5", [](Story& s) { return RemoveLink(s, 0, 5); }},
        {"page 100", [](Story& s) { return RemoveLink(s, 99, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Story edited = Sample();
        EXPECT_FALSE(c.edit(edited));
        // A refused edit leaves the sample exactly as it was.
        EXPECT_EQ(edited, Sample());
    }

    // No free page at all.
    Story full;
    // With a message on every page there is no free page, so both ways of adding a page return
    // nothing and change nothing.
    for (Page& page : full.pages)
        page.message = "m";
    const Story before = full;
    EXPECT_FALSE(AddPage(full, "x"));
    EXPECT_FALSE(AddLinkedPage(full, 0, "x", ""));
    EXPECT_EQ(full, before);
}

} // namespace
} // namespace qor
