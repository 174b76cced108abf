// The page commands on the real window: confirmations, renumbering, row
// moves, the shown page, the rebuilt page list and the Modified rules.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include "app/main_window.h"
#include "editor/page_operations.h"
#include "window_fixture.h"

namespace qor::testing {
namespace {

using Answer = Interaction::Answer;

// Page index p has the message "m<p+1>", one link to page p + 2 and a timer to page p + 3.
Story NumberedStory()
{
    // The loop stops before the last page, so that page stays blank. Index p gets message
    // "m<p+1>", a link to page p + 2 and a 10-second timer to page min(p + 3, PageCount). For
    // example, index 0 is "m1", with link "to2" to page 2 and a timer to page 3.
    Story story;
    for (int p = 0; p < PageCount - 1; ++p) {
        Page& page = story.pages[static_cast<std::size_t>(p)];
        page.message = "m" + std::to_string(p + 1);
        page.links[0] = {"to" + std::to_string(p + 2), p + 2};
        page.timerSeconds = 10;
        page.timerTarget = std::min(p + 3, PageCount);
    }
    return story;
}

class PageCommandsTest : public WindowTest {
protected:
    // Opens the window on the story, selects page n's entry and forgets the switch's Modified.
    void openOn(const Story& story, int pageNumber)
    {
        // The story file is passed as an argument, so the window opens it at start.
        open({QString::fromStdString(writeStory("story.qor", story))});
        // showPage takes a zero-based index, so page 3 is index 2.
        window->showPage(pageNumber - 1);
    }

    bool noEntrySelected() const { return pageList()->selectedItems().isEmpty(); }

    // Each answer is used up by one yes/no/cancel question, in the order they are queued.
    void answer(Answer a) { interaction.yesNoCancelAnswers.push_back(a); }
};

struct Confirmation {
    const char* name;
    const char* command;
    // The command is the action's object name. The text is the first line of its question when
    // page 3 is selected.
    const char* text;  // for page 3
};

// Gives gtest the case's name for its output.
void PrintTo(const Confirmation& c, std::ostream* out)
{
    *out << c.name;
}

class ConfirmationTest : public PageCommandsTest, public ::testing::WithParamInterface<Confirmation> {};

TEST_P(ConfirmationTest, asksWithThePageNumberAndOnlyYesProceeds)
{
    openOn(NumberedStory(), 3);
    const Story before = window->document().story();
    const QStringList entriesBefore = entries();
    // Both declining answers must leave the story, the list, the Modified flag and row 2 (page 3)
    // exactly as they were.
    for (Answer declined : {Answer::No, Answer::Cancel}) {
        answer(declined);
        action(GetParam().command)->trigger();
        EXPECT_EQ(window->document().story(), before);
        EXPECT_EQ(entries(), entriesBefore);
        EXPECT_FALSE(window->document().isModified());
        EXPECT_EQ(pageList()->currentRow(), 2) << "the selection stays";
    }
    answer(Answer::Yes);
    action(GetParam().command)->trigger();
    EXPECT_NE(window->document().story(), before);
    // Three questions were asked: two declined and one answered Yes.
    ASSERT_EQ(interaction.calls.size(), 3u);
    for (const auto& call : interaction.calls) {
        EXPECT_EQ(call.kind, "yesnocancel");
        // The first line; a delete's question may go on with what leads to the page.
        EXPECT_EQ(call.text.section(QLatin1Char('\n'), 0, 0), QString::fromUtf8(GetParam().text));
    }
}

// Each instance is named after its Confirmation's name.
INSTANTIATE_TEST_SUITE_P(
    Commands, ConfirmationTest,
    ::testing::Values(Confirmation{"clear", "clearPageAction", "3ページのデータを消去します"},
                      Confirmation{"insert", "insertPageAction", "3ページに空ページを挿入します"},
                      Confirmation{"delete", "deletePageAction", "3ページのデータを削除します"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageCommandsTest, withNoEntrySelectedTheCommandsDoNothing)
{
    // Opened without showPage, so no entry is selected.
    open({QString::fromStdString(writeStory("story.qor", NumberedStory()))});
    ASSERT_TRUE(noEntrySelected());
    const Story before = window->document().story();
    for (auto command : {"clearPageAction", "insertPageAction", "deletePageAction",
                         "copyPageAction", "pastePageAction"})
        action(command)->trigger();
    EXPECT_EQ(window->document().story(), before);
    EXPECT_TRUE(interaction.calls.empty());
    // The copy did nothing either, so the copied position is still its first value of 0.
    EXPECT_EQ(window->document().copiedPage(), 0);
}

TEST_F(PageCommandsTest, clearBlanksThePageAndKeepsItSelected)
{
    Story story = NumberedStory();
    // A fifth link with a target, so the clear has to blank every link and not only the first.
    story.pages[4].links[4] = {"door.jpg", 9};
    openOn(story, 5);
    answer(Answer::Yes);
    action("clearPageAction")->trigger();

    EXPECT_EQ(page(4), BlankPage());
    // An entry is the two-digit page number and ">", followed by the message, which is empty here.
    EXPECT_EQ(entries().at(4), "05>");
    EXPECT_EQ(pageList()->currentRow(), 4);
    EXPECT_TRUE(messageEdit()->toPlainText().isEmpty());
    EXPECT_TRUE(linkTextEdit(0)->text().isEmpty());
    // Index 0 in a target box means no target, as on a blank page.
    EXPECT_EQ(linkTargetBox(0)->currentIndex(), 0);
    EXPECT_EQ(timerTargetBox()->currentIndex(), 0);
    EXPECT_TRUE(timerSecondsEdit()->text().isEmpty());
    EXPECT_EQ(page(5), story.pages[5]) << "other pages stay";
    EXPECT_TRUE(window->document().isModified());
}

TEST_F(PageCommandsTest, insertShowsABlankPageAndMovesTheFollowingPagesWithTheirTargets)
{
    Story story = NumberedStory();
    // Page 1 links to 99, to page 4 (before the insert point) and has a close timer. Insert leaves
    // all three of these targets as they were.
    story.pages[0].links[1] = {"far", 99};
    story.pages[0].links[2] = {"before", 4};
    story.pages[0].timerTarget = CloseTarget;
    openOn(story, 5);
    answer(Answer::Yes);
    action("insertPageAction")->trigger();

    EXPECT_EQ(page(4), BlankPage());
    EXPECT_EQ(page(5).message, "m5");
    // Targets of page 5 or above move up by one. Page 6's former content is now page 7, so the
    // link "to6" now leads to 7.
    EXPECT_EQ(page(5).links[0], (Link{"to6", 7})) << "the link to page 6 follows it to page 7";
    // The former page 98 is now page 99. The former page 99 was blank.
    EXPECT_EQ(page(98).message, "m98");
    EXPECT_EQ(page(0).links[0].target, 2);
    EXPECT_EQ(page(0).links[1].target, 99);
    EXPECT_EQ(page(0).links[2].target, 4);
    EXPECT_EQ(page(0).timerTarget, CloseTarget);
    EXPECT_EQ(page(3).links[0].target, 6) << "a link to the inserted position moves on";

    EXPECT_EQ(entries().size(), PageCount);
    EXPECT_EQ(entries().at(4), "05>");
    EXPECT_EQ(entries().at(5), "06>m5");
    // The entry selection is cleared, but index 4, the new blank page, is still the one shown.
    EXPECT_TRUE(noEntrySelected());
    EXPECT_EQ(window->currentPage(), 4);
    EXPECT_TRUE(messageEdit()->toPlainText().isEmpty());
}

struct Refusal {
    const char* name;
    // A page number starting at 1, or 0 for no entry selected.
    int selectedPage;  // 0: none selected
    bool page99HasText;
    bool refused;
};

void PrintTo(const Refusal& c, std::ostream* out)
{
    *out << c.name;
}

class InsertRefusalTest : public PageCommandsTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(InsertRefusalTest, refusesWhilePage99IsSelectedOrHoldsText)
{
    Story story = NumberedStory();
    if (GetParam().page99HasText)
        story.pages[98].links[2].text = "x";
    // Every case sets a timer on page 99. The "page99HoldsOnlyATimer" case shows that this alone
    // does not refuse the insert.
    story.pages[98].timerSeconds = 30;  // a timer alone does not count
    if (GetParam().selectedPage > 0) {
        openOn(story, GetParam().selectedPage);
    } else {
        // No entry selected while the commands are on, as after an insert.
        openOn(story, 1);
        // The commands stay on with nothing selected, as they do after an insert.
        pageList()->clearSelection();
    }
    const Story before = window->document().story();
    // A Yes is queued only when a question is expected. When a refused insert shows only a
    // message, the next check also confirms no question was asked.
    const bool proceeds = !GetParam().refused && GetParam().selectedPage > 0;
    if (proceeds)
        answer(Answer::Yes);
    action("insertPageAction")->trigger();

    if (GetParam().refused) {
        // A refused insert shows one message and asks nothing.
        ASSERT_EQ(interaction.kinds(), std::vector<std::string>{"message"});
        EXPECT_EQ(interaction.calls[0].text, "最終ページにデータがあるのでページ挿入できません");
    }
    // The story changes exactly when the insert goes ahead.
    EXPECT_EQ(window->document().story() == before, !proceeds);
}

INSTANTIATE_TEST_SUITE_P(Cases, InsertRefusalTest,
                         ::testing::Values(Refusal{"page99SelectedAndEmpty", 99, false, true},
                                           Refusal{"page99HasLinkText", 3, true, true},
                                           Refusal{"noneSelectedPage99HasText", 0, true, true},
                                           Refusal{"noneSelectedPage99Empty", 0, false, false},
                                           Refusal{"page99HoldsOnlyATimer", 3, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The delete's question names what leads to the page: only links with a text
// and timers that count down, on other pages with content.
TEST_F(PageCommandsTest, deleteNamesTheLinksAndTimersThatLeadToThePage)
{
    // Pages 1 to 12 have messages, and page 21 has none. Of everything that targets page 5, only
    // page 4's second link and page 9's timer are named. The empty link, page 5's own link, page
    // 10's 1-second timer and the contentless page 21 are all left out.
    Story story;
    for (int p = 0; p < 12; ++p)
        story.pages[static_cast<std::size_t>(p)].message = "m" + std::to_string(p + 1);
    story.pages[3].links[1] = {"go", 5};       // page 4, link 2
    story.pages[3].links[3] = {"", 5};         // no text: no link in the game
    story.pages[4].links[0] = {"self", 5};     // the page itself goes
    story.pages[8].timerSeconds = 10;          // page 9's timer
    story.pages[8].timerTarget = 5;
    story.pages[9].timerSeconds = 1;           // no countdown under 2 seconds
    story.pages[9].timerTarget = 5;
    story.pages[20].links[0] = {"", 5};        // a page without content
    story.pages[20].timerSeconds = 5;
    story.pages[20].timerTarget = 5;
    openOn(story, 5);
    answer(Answer::Cancel);
    action("deletePageAction")->trigger();
    ASSERT_FALSE(interaction.calls.empty());
    // The link index 1 is shown as "リンク2", counting from 1.
    EXPECT_EQ(interaction.calls.back().text,
              "5ページのデータを削除します\nこのページへのリンク: 4 ページ リンク2, 9 ページのタイマー");

    window->showPage(10);
    answer(Answer::Cancel);
    action("deletePageAction")->trigger();
    // With nothing leading to the page, the question is just its first line.
    EXPECT_EQ(interaction.calls.back().text, "11ページのデータを削除します") << "nothing leads to page 11";
}

TEST_F(PageCommandsTest, deleteMovesTheFollowingPagesDownAndRenumbersTheirTargets)
{
    // Deleting page 5 moves each later page down one. Targets above 5 drop by one, a target of 5
    // becomes 4, and lower targets and CloseTarget stay.
    Story story = NumberedStory();
    story.pages[98].message = "m99";
    story.pages[20].links[1] = {"deleted", 5};
    story.pages[20].links[2] = {"before", 4};
    story.pages[20].timerTarget = CloseTarget;
    openOn(story, 5);
    answer(Answer::Yes);
    action("deletePageAction")->trigger();

    EXPECT_EQ(page(4).message, "m6");
    EXPECT_EQ(page(4).links[0], (Link{"to7", 6}));
    // This is the former index 5, whose timer targeted page 8; it now targets 7.
    EXPECT_EQ(page(4).timerTarget, 7);
    EXPECT_EQ(page(97).message, "m99");
    // The last page is left blank once everything has moved down.
    EXPECT_EQ(page(98), BlankPage());
    EXPECT_EQ(page(19).links[1], (Link{"deleted", 4})) << "a link to the deleted page leads to the one before";
    EXPECT_EQ(page(19).links[2].target, 4);
    EXPECT_EQ(page(19).timerTarget, CloseTarget);

    EXPECT_EQ(messageEdit()->toPlainText(), "m6");
    EXPECT_EQ(linkTextEdit(0)->text(), "to7");
    // Page 6 now holds "m7", and the target lists show the new contents.
    EXPECT_EQ(linkTargetBox(0)->currentText(), "06 m7") << "the target lists follow the renumbered pages";
    EXPECT_EQ(timerTargetBox()->currentText(), "07 m8");
    EXPECT_EQ(entries().at(4), "05>m6");
    EXPECT_EQ(entries().at(98), "99>");
    EXPECT_TRUE(noEntrySelected());
}

TEST_F(PageCommandsTest, deletingPage1KeepsLinksToTheFormerPage2OnIt)
{
    // Mended: every target of 2 or more above the deleted page moves down.
    Story story = NumberedStory();
    story.pages[10].links[1] = {"one", 1};
    openOn(story, 1);
    answer(Answer::Yes);
    action("deletePageAction")->trigger();

    EXPECT_EQ(page(0).message, "m2");
    EXPECT_EQ(page(0).links[0], (Link{"to3", 2}));
    EXPECT_EQ(page(9).links[0], (Link{"to12", 11}));
    EXPECT_EQ(page(9).links[1].target, 1);
    EXPECT_EQ(page(0).timerTarget, 3);
}

TEST_F(PageCommandsTest, deletingPage99BlanksAndShowsIt)
{
    // Deleting the last page moves nothing; it only blanks that page.
    Story story = NumberedStory();
    story.pages[98].message = "m99";
    story.pages[98].timerTarget = 4;
    openOn(story, 99);
    answer(Answer::Yes);
    action("deletePageAction")->trigger();

    EXPECT_EQ(page(98), BlankPage());
    EXPECT_EQ(page(97).message, "m98");
    EXPECT_TRUE(messageEdit()->toPlainText().isEmpty());
    EXPECT_EQ(timerTargetBox()->currentIndex(), 0);
}

TEST_F(PageCommandsTest, pasteBeforeAnyCopyCopiesPage1)
{
    // copiedPage starts at index 0, so a paste with no copy before it takes page 1 as it is. That
    // includes its timer target of 5, shown as "05 m5".
    Story story = NumberedStory();
    story.pages[0].timerTarget = 5;
    openOn(story, 20);
    action("pastePageAction")->trigger();
    EXPECT_EQ(page(19), story.pages[0]);
    EXPECT_EQ(messageEdit()->toPlainText(), "m1");
    EXPECT_EQ(timerTargetBox()->currentText(), "05 m5");
    EXPECT_EQ(entries().at(19), "20>m1");
    EXPECT_TRUE(noEntrySelected());
    EXPECT_TRUE(interaction.calls.empty()) << "paste asks nothing";
}

TEST_F(PageCommandsTest, pasteTakesWhatTheCopiedPositionHoldsNow)
{
    // Copy records position 9, not a snapshot of the page.
    openOn(NumberedStory(), 10);
    action("copyPageAction")->trigger();
    EXPECT_EQ(window->document().copiedPage(), 9);
    window->showPage(2);
    answer(Answer::Yes);
    // Inserting at page 3 moves "m9" from page 9 to page 10, and raises its link from page 10 to
    // page 11.
    action("insertPageAction")->trigger();
    window->showPage(19);
    action("pastePageAction")->trigger();
    // The paste reads page 10's content at paste time.
    EXPECT_EQ(page(19).message, "m9") << "page 10 now holds the former page 9";
    EXPECT_EQ(page(19).links[0].target, 11) << "renumbered by the insert, not by the paste";
}

// A command marks the story changed exactly when it changes the story's
// content, targets and moved rows included, whatever the fields show.
struct ModifiedRule {
    // prepare fills an otherwise blank story. Page 5 is the page the command acts on.
    const char* name;
    void (*prepare)(Story&);  // page 5 is the selected page
    const char* command;
    bool confirm;
    bool modified;
};

void PrintTo(const ModifiedRule& c, std::ostream* out)
{
    *out << c.name;
}

class ModifiedRuleTest : public PageCommandsTest, public ::testing::WithParamInterface<ModifiedRule> {};

// Commands that ask first get a Yes. copy and paste ask nothing.
TEST_P(ModifiedRuleTest, marksTheStoryChangedExactlyWhenItsContentChanges)
{
    Story story;
    GetParam().prepare(story);
    openOn(story, 5);
    if (GetParam().confirm)
        answer(Answer::Yes);
    action(GetParam().command)->trigger();
    EXPECT_EQ(window->document().isModified(), GetParam().modified);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModifiedRuleTest,
    ::testing::Values(
        ModifiedRule{"clearOfEmptyFieldsWithTargets",
                     [](Story& s) {
                         // Only the targets are set, with no text. Clearing them still changes the
                         // story, so it counts as Modified.
                         s.pages[4].links[0].target = 7;
                         s.pages[4].timerTarget = 8;
                     },
                     "clearPageAction", true, true},
        ModifiedRule{"clearOfABlankPage", [](Story&) {}, "clearPageAction", true, false},
        ModifiedRule{"clearOfAMessage", [](Story& s) { s.pages[4].message = "x"; }, "clearPageAction",
                     true, true},
        ModifiedRule{"clearOfATimer", [](Story& s) { s.pages[4].timerSeconds = 3; }, "clearPageAction",
                     true, true},
        ModifiedRule{"insertBeforeAnEmptyPage", [](Story& s) { s.pages[5].message = "moves"; },
                     "insertPageAction", true, true},
        ModifiedRule{"insertBeforeALinkText", [](Story& s) { s.pages[4].links[3].text = "x"; },
                     "insertPageAction", true, true},
        ModifiedRule{"deleteBringingTextIn", [](Story& s) { s.pages[5].message = "x"; },
                     "deletePageAction", true, true},
        ModifiedRule{"deleteBringingOnlyTargetsIn", [](Story& s) { s.pages[5].links[0].target = 9; },
                     "deletePageAction", true, true},
        ModifiedRule{"copy", [](Story& s) { s.pages[4].message = "x"; }, "copyPageAction", false,
                     false},
        ModifiedRule{"pasteOfAnEqualPage",
                     [](Story& s) {
                         // The chained assignments make pages 1 and 5 equal. Pasting page 1 onto
                         // page 5 then changes nothing and must not mark the story Modified.
                         s.pages[0].message = s.pages[4].message = "x";
                         s.pages[0].links[2] = s.pages[4].links[2] = {"y", 1};
                     },
                     "pastePageAction", false, false},
        ModifiedRule{"pasteOfAnotherMessage",
                     [](Story& s) {
                         // Different messages, so the paste changes page 5.
                         s.pages[0].message = "x";
                         s.pages[4].message = "y";
                     },
                     "pastePageAction", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace qor::testing
