/*
 * Tests the page operations on a Story of PageCount pages: renumbering link and timer targets for
 * an insert or a delete, the rule that refuses an insert, the row moves that shift pages, blank
 * pages and pasting. Targets are 1-based page numbers while rows are 0-based indexes, so page 40
 * is pages[39]. RenumberForInsert takes a page number, but MoveRowsForInsert and MoveRowsForDelete
 * take the selected index. The last paste test composes an insert by hand from the renumbering,
 * the row move and a blanked row.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/page_operations.h"

namespace {

using qor::Story;

// In the tests below, Pages - 1 is the index of page 99, the last row.
constexpr int Pages = qor::PageCount;

// Every page's message names its row, so moved rows can be told apart.
Story NumberedStory()
{
    // Row p gets timerSeconds p as well as its message, so each moved row can be checked whole
    // against the index it came from.
    Story story;
    for (int p = 0; p < Pages; ++p) {
        story.pages[p].message = "row" + std::to_string(p);
        story.pages[p].links[0].text = "go";
        story.pages[p].timerSeconds = p;
    }
    return story;
}

// Insert moves targets from the inserted page to 98 up by one; delete moves
// every target of 2 or more from the deleted page on down by one.
struct Renumbering {
    const char* name;
    // Either RenumberForInsert or RenumberForDelete, called with pageNumber.
    void (*renumber)(Story&, int);
    int pageNumber;            // page n inserted at or deleted
    std::int32_t linkBefore;   // placed in link slot 3 of page 40
    std::int32_t linkAfter;
    std::int32_t timerBefore;  // placed as the timer target of page 60
    std::int32_t timerAfter;
};

void PrintTo(const Renumbering& c, std::ostream* out)
{
    *out << c.name;
}

// Turns a case name into a gtest parameter name, which may hold only letters, digits and
// underscores.
std::string TestName(std::string name)
{
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

class RenumberingTest : public testing::TestWithParam<Renumbering> {};

TEST_P(RenumberingTest, keepsLinksAndTimersOnTheirPages)
{
    const Renumbering& c = GetParam();
    // Only the two watched targets are set. Renumbering changes targets, not rows, so both are
    // read back from the same indexes.
    Story story;
    story.pages[39].links[2].target = c.linkBefore;
    story.pages[59].timerTarget = c.timerBefore;
    c.renumber(story, c.pageNumber);
    EXPECT_EQ(story.pages[39].links[2].target, c.linkAfter) << "link target";
    EXPECT_EQ(story.pages[59].timerTarget, c.timerAfter) << "timer target";
}

constexpr auto Ins = qor::RenumberForInsert;
constexpr auto Del = qor::RenumberForDelete;

// Insert rule traced: inserting at 5 moves 5..98 up, so 98 becomes 99, while 99 stays because
// nothing can go past the last page. Targets 4, the close target and 0 (which only a file can
// hold) all stay. Delete rule traced: targets of at least the deleted page and at least 2 go down.
// Deleting 1 leaves 1 alone and lowers 2 and 3; deleting 5 lowers 5 to 4 and 99 to 98. A target
// past the last page, such as 150, moves too.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenumberingTest,
    testing::Values(Renumbering{"insert at 5: 5 becomes 6", Ins, 5, 5, 6, 5, 6},
                    Renumbering{"insert at 5: 98 becomes 99", Ins, 5, 98, 99, 98, 99},
                    Renumbering{"insert at 5: 99 stays", Ins, 5, 99, 99, 99, 99},
                    Renumbering{"insert at 5: 4 stays", Ins, 5, 4, 4, 4, 4},
                    Renumbering{"insert at 5: close stays", Ins, 5, 6, 7, qor::CloseTarget, qor::CloseTarget},
                    Renumbering{"insert at 98: 98 becomes 99", Ins, 98, 98, 99, 97, 97},
                    Renumbering{"insert at 1: 1 becomes 2", Ins, 1, 1, 2, 1, 2},
                    Renumbering{"insert: target 0 from a file stays", Ins, 1, 0, 0, 0, 0},
                    Renumbering{"delete 5: 5 becomes 4", Del, 5, 5, 4, 5, 4},
                    Renumbering{"delete 5: 6 becomes 5", Del, 5, 6, 5, 6, 5},
                    Renumbering{"delete 5: 4 stays", Del, 5, 4, 4, 4, 4},
                    Renumbering{"delete 5: close stays", Del, 5, 99, 98, qor::CloseTarget, qor::CloseTarget},
                    // the former page 2 is page 1 now: links to it must follow
                    Renumbering{"delete 1: 2 becomes 1", Del, 1, 2, 1, 2, 1},
                    Renumbering{"delete 1: 1 stays", Del, 1, 1, 1, 1, 1},
                    Renumbering{"delete 1: 3 becomes 2", Del, 1, 3, 2, 3, 2},
                    Renumbering{"delete 2: 2 becomes 1", Del, 2, 2, 1, 2, 1},
                    Renumbering{"delete 99: 99 becomes 98", Del, 99, 99, 98, 99, 98},
                    // a link target beyond the pages, read from a file, still moves
                    Renumbering{"delete 50: link 150 becomes 149", Del, 50, 150, 149, 50, 49}),
    [](const auto& info) { return TestName(info.param.name); });

struct Refusal {
    const char* name;
    int selectedIndex;  // -1: no page selected
    void (*fillLastPage)(qor::Page&);
    bool refused;
};

void PrintTo(const Refusal& c, std::ostream* out)
{
    *out << c.name;
}

class InsertRefusalTest : public testing::TestWithParam<Refusal> {};

TEST_P(InsertRefusalTest, refusesWhenPage99IsSelectedOrHoldsText)
{
    Story story;
    // Only page 99's contents and the selected index vary. Text in the message or in any link
    // refuses the insert, while a timer and targets alone do not. Selecting page 99 refuses it
    // even when the page is empty.
    GetParam().fillLastPage(story.pages[Pages - 1]);
    EXPECT_EQ(qor::InsertRefused(story, GetParam().selectedIndex), GetParam().refused);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InsertRefusalTest,
    testing::Values(
        Refusal{"page 99 selected and empty", 98, [](qor::Page&) {}, true},
        Refusal{"page 99 has a message", 3, [](qor::Page& p) { p.message = "x"; }, true},
        Refusal{"page 99 has link text 5", 3, [](qor::Page& p) { p.links[4].text = "x"; }, true},
        Refusal{"page 99 has only a timer and targets", 3,
                [](qor::Page& p) {
                    p.timerSeconds = 30;
                    p.timerTarget = qor::CloseTarget;
                    p.links[0].target = 7;
                },
                false},
        Refusal{"nothing selected and page 99 has text", -1, [](qor::Page& p) { p.message = "x"; }, true},
        Refusal{"nothing selected and page 99 empty", -1, [](qor::Page&) {}, false},
        Refusal{"page 98 selected and page 99 empty", 97, [](qor::Page&) {}, false}),
    [](const auto& info) { return TestName(info.param.name); });

TEST(RowMovesTest, insertMovesTheFollowingRowsUpAndKeepsTheSelectedRow)
{
    Story story = NumberedStory();
    // Inserting at index 4 leaves rows 0..4 alone and fills each row from 5 on with the row below
    // it. The selected row is thus doubled at 4 and 5 and the old last row is pushed out.
    // timerSeconds shows that the whole row moves, not only its message.
    qor::MoveRowsForInsert(story, 4);
    for (int p = 0; p <= 4; ++p)
        EXPECT_EQ(story.pages[p].message, "row" + std::to_string(p));
    for (int p = 5; p < Pages; ++p) {
        EXPECT_EQ(story.pages[p].message, "row" + std::to_string(p - 1));
        EXPECT_EQ(story.pages[p].timerSeconds, p - 1);
    }
}

TEST(RowMovesTest, insertAtPage98MovesOnlyRow97)
{
    Story story = NumberedStory();
    // At index 97 only row 97 is copied into 98, which loses the old row 98; the rows before stay.
    qor::MoveRowsForInsert(story, 97);
    EXPECT_EQ(story.pages[97].message, "row97");
    EXPECT_EQ(story.pages[98].message, "row97");
    EXPECT_EQ(story.pages[96].message, "row96");
}

TEST(RowMovesTest, deleteMovesTheFollowingRowsDownAndBlanksPage99)
{
    Story story = NumberedStory();
    story.pages[5].timerTarget = qor::CloseTarget;
    story.pages[5].links[4] = {"door.jpg", 42};
    // The whole of row 5 moves to 4, its close timer and link included. The link target 42 is not
    // renumbered by the row move itself, and the last row becomes BlankPage().
    qor::MoveRowsForDelete(story, 4);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(story.pages[p].message, "row" + std::to_string(p));
    for (int p = 4; p < Pages - 1; ++p)
        EXPECT_EQ(story.pages[p].message, "row" + std::to_string(p + 1));
    EXPECT_EQ(story.pages[4].timerTarget, qor::CloseTarget);
    EXPECT_EQ(story.pages[4].links[4], (qor::Link{"door.jpg", 42}));
    EXPECT_EQ(story.pages[Pages - 1], qor::BlankPage());
}

TEST(RowMovesTest, deletingPage99MovesNothingAndBlanksIt)
{
    Story story = NumberedStory();
    const Story before = story;
    // Deleting the last row shifts nothing and only blanks it.
    qor::MoveRowsForDelete(story, Pages - 1);
    for (int p = 0; p < Pages - 1; ++p)
        EXPECT_EQ(story.pages[p], before.pages[p]);
    EXPECT_EQ(story.pages[Pages - 1], qor::BlankPage());
}

TEST(BlankPageTest, holdsTheValuesOfANewStory)
{
    const qor::Page blank = qor::BlankPage();
    EXPECT_EQ(blank, Story{}.pages[0]);
    // A blank page's timer target and every link target are 1, not 0, just as in a
    // default-constructed Story.
    EXPECT_EQ(blank.timerTarget, 1);
    for (const qor::Link& link : blank.links)
        EXPECT_EQ(link, (qor::Link{"", 1}));

    qor::Page page = NumberedStory().pages[7];
    page.timerTarget = 9;
    // BlankPageExceptMessage keeps only the message, so the timer target 9 set above goes back to
    // the blank value.
    qor::BlankPageExceptMessage(page);
    qor::Page expected = blank;
    expected.message = "row7";
    EXPECT_EQ(page, expected);
}

TEST(PasteTest, copiesAllValuesOfTheCopiedPosition)
{
    Story story = NumberedStory();
    story.pages[9].timerTarget = 5;
    story.pages[9].links[1] = {"a,\"b\"", 77};
    // PasteRow copies the whole row from index 9 to index 19, including link text holding a comma
    // and quotes. Pasting a row onto itself leaves the story equal.
    qor::PasteRow(story, 19, 9);
    EXPECT_EQ(story.pages[19], story.pages[9]);

    const Story before = story;
    qor::PasteRow(story, 19, 19);
    EXPECT_EQ(story, before) << "pasting a page onto itself changes nothing";
}

TEST(PasteTest, takesWhatTheCopiedPositionHoldsAtPasteTime)
{
    // Copy page 10, insert at page 3, paste onto page 20: page 20 gets what is
    // now page 10, which was page 9 before the insert.
    Story story = NumberedStory();
    // Paste reads whatever the copied index holds at paste time, not a page saved at copy time.
    // After the insert at index 2, index 9 holds row8, and that is what index 19 receives.
    const int copiedPage = 9;
    qor::RenumberForInsert(story, 3);
    // RenumberForInsert takes page number 3 and MoveRowsForInsert takes index 2 of the same page.
    // Blanking index 2 afterwards stands for the newly inserted page.
    qor::MoveRowsForInsert(story, 2);
    story.pages[2] = qor::BlankPage();
    qor::PasteRow(story, 19, copiedPage);
    EXPECT_EQ(story.pages[19].message, "row8");
}

} // namespace
