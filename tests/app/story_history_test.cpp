// The history of page operations on the real window: the Tools menu's undo,
// redo and history list, what an undo shows, and the keys left to the boxes.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QItemSelectionModel>
#include <QTest>
#include <QUndoStack>
#include <QUndoView>

#include "window_fixture.h"

namespace qor::testing {
namespace {

using Answer = Interaction::Answer;

// Ten pages, "m1" to "m10", each linking to the next page. For example pages[2] is "m3" and links
// to page 4, and page 10 links to the empty page 11.
Story LinkedStory()
{
    Story story;
    for (int p = 0; p < 10; ++p) {
        Page& page = story.pages[static_cast<std::size_t>(p)];
        page.message = "m" + std::to_string(p + 1);
        page.links[0] = {"next", p + 2};
    }
    return story;
}

class StoryHistoryTest : public WindowTest {
protected:
    // Kept so that tests can compare the document with the story exactly as it was loaded.
    Story loaded = LinkedStory();

    void SetUp() override
    {
        open({QString::fromStdString(writeStory(QStringLiteral("linked.qor"), loaded))});
        // Every test starts with page 3 (index 2) shown.
        window->showPage(2);
    }

    void deleteShownPage()
    {
        // The delete asks a Yes/No/Cancel question first. Without a queued Yes,
        // ScriptedInteraction fails the test and answers Cancel.
        interaction.yesNoCancelAnswers.push_back(Answer::Yes);
        action("deletePageAction")->trigger();
    }
};

TEST_F(StoryHistoryTest, toolsMenuNamesTheStepAndEnablesOnlyWhatCanBeDone)
{
    QAction* undo = action("undoStepAction");
    QAction* redo = action("redoStepAction");
    const QList<QAction*> tools = menu("toolsMenu")->actions();
    EXPECT_TRUE(tools.contains(undo) && tools.contains(redo) && tools.contains(action("historyAction")));
    EXPECT_EQ(action("historyAction")->text(), "操作の履歴");
    EXPECT_EQ(undo->text(), "操作を元に戻す(&U)");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    deleteShownPage();
    // The undo item's text names the step on top of the history, here the deletion of page 3.
    EXPECT_EQ(undo->text(), "操作を元に戻す(&U): 3ページの削除");
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    // After the undo the same step moves to the redo item, and undo is disabled because the
    // history holds only that one step.
    undo->trigger();
    EXPECT_EQ(redo->text(), "操作をやり直す(&R): 3ページの削除");
    EXPECT_TRUE(redo->isEnabled());
    EXPECT_FALSE(undo->isEnabled());
}

TEST_F(StoryHistoryTest, shortcutsLeaveTheEditBoxesKeysAlone)
{
    // Both shortcuts use Ctrl+Alt, leaving plain Ctrl+Z and Ctrl+Y to the edit boxes.
    EXPECT_EQ(action("undoStepAction")->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z));
    EXPECT_EQ(action("redoStepAction")->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Y));

    // Ctrl+Z in the message box takes back the typing first, the delete after it.
    window->show();
    window->activateWindow();
    // Key clicks only reach shortcuts and focus once the window is active, so the test waits for
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    deleteShownPage();
    messageEdit()->setFocus();
    QTest::keyClicks(messageEdit(), "x");
    // Ctrl+Z takes back only the typed "x". The box still shows "m4", the former page 4 now at
    // index 2, and the stack index of 1 means the delete is still done.
    QTest::keyClick(messageEdit(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(messageEdit()->toPlainText(), "m4");
    EXPECT_EQ(window->document().undoStack()->index(), 1);
}

TEST_F(StoryHistoryTest, undoRestoresTheRowsShowsThePageAndAsksNothing)
{
    deleteShownPage();
    const Story deleted = window->document().story();
    // The delete renumbers links: the former page 4's link to page 5 now targets 4.
    ASSERT_EQ(page(2).links[0].target, 4) << "the former page 4, renumbered by the delete";
    // The question count before the undo, used to prove the undo asks nothing.
    const std::size_t questions = interaction.calls.size();

    action("undoStepAction")->trigger();
    EXPECT_EQ(window->document().story(), loaded);
    // Undoing back to the loaded state clears the modified flag, and the redo below sets it again.
    EXPECT_FALSE(window->document().isModified()) << "back at the loaded story";
    EXPECT_EQ(window->currentPage(), 2);
    EXPECT_EQ(pageList()->selectedItems().size(), 1);
    EXPECT_EQ(pageList()->currentRow(), 2);
    // A list row shows the two-digit page number, ">" and the message.
    EXPECT_EQ(pageList()->item(2)->text(), "03>m3");
    EXPECT_EQ(messageEdit()->toPlainText(), "m3");
    EXPECT_EQ(interaction.calls.size(), questions);

    action("redoStepAction")->trigger();
    EXPECT_EQ(window->document().story(), deleted);
    EXPECT_TRUE(window->document().isModified());
    EXPECT_EQ(messageEdit()->toPlainText(), "m4");
}

TEST_F(StoryHistoryTest, choosingARowOfTheHistoryReturnsTheStoryThere)
{
    deleteShownPage();
    window->showPage(0);
    interaction.yesNoCancelAnswers.push_back(Answer::Yes);
    action("clearPageAction")->trigger();
    // Two steps: the delete of page 3 and the clear of page 1.
    ASSERT_EQ(window->document().undoStack()->count(), 2);

    action("historyAction")->trigger();
    auto* view = window->findChild<QUndoView*>(QStringLiteral("historyView"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(view->isModal());
    // Row 0 of the QUndoView is the state before any step. Choosing it undoes both steps at once,
    // giving the loaded story and stack index 0.
    view->selectionModel()->setCurrentIndex(view->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(window->document().story(), loaded);
    EXPECT_EQ(window->document().undoStack()->index(), 0);
}

TEST_F(StoryHistoryTest, newAndOpenStartTheHistoryAgainSaveKeepsIt)
{
    deleteShownPage();
    interaction.fileAnswers.push_back(QString::fromStdString(path(QStringLiteral("saved.qor"))));
    // Save As with a scripted name keeps the history: still one step, and undo is still enabled.
    action("saveAsAction")->trigger();
    EXPECT_EQ(window->document().undoStack()->count(), 1);
    EXPECT_TRUE(action("undoStepAction")->isEnabled());

    // The story was just saved, so New asks nothing and starts an empty history.
    action("newAction")->trigger();  // saved: nothing to lose, nothing asked
    EXPECT_EQ(window->document().undoStack()->count(), 0);
    EXPECT_FALSE(action("undoStepAction")->isEnabled());
}

// Insert a page, type on another page that the insert renumbered, undo: the
// typing is the top step and comes back with redo; the insert's own undo
// leaves the typing's field alone.
TEST_F(StoryHistoryTest, typingAfterAPageCommandIsKeptByTheOneHistory)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->showPage(1);
    interaction.yesNoCancelAnswers.push_back(Answer::Yes);
    // Inserting at page 2 shifts later pages up by one, so page 1's link to 2 becomes a link to 3.
    action("insertPageAction")->trigger();
    const Story inserted = window->document().story();
    window->showPage(0);
    // Ctrl+End puts the cursor after "m1" so the typing is appended.
    QTest::keyClick(messageEdit(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(messageEdit(), " and more");
    ASSERT_EQ(page(0).message, "m1 and more");

    // Ctrl+Alt+Z undoes the top step of the one history, which is the typing, not the insert.
    QTest::keyClick(messageEdit(), Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(window->document().story(), inserted) << "the typing undone, the insert kept";
    QTest::keyClick(messageEdit(), Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(page(0).message, "m1 and more");
    EXPECT_EQ(messageEdit()->toPlainText(), "m1 and more");

    // The Edit menu's keys act on the same history, wherever the focus is.
    linkTextEdit(2)->setFocus();
    // Ctrl+Z in a link box and Alt+Backspace on the page list both reach the Edit menu's undo. Two
    // undos take back the typing and the insert, giving the loaded story.
    QTest::keyClick(linkTextEdit(2), Qt::Key_Z, Qt::ControlModifier);
    pageList()->setFocus();
    QTest::keyClick(pageList(), Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(window->document().story(), loaded);
    // Two redos bring back the insert and then the typing, in the order they were done.
    QTest::keyClick(pageList(), Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(pageList(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(page(0).message, "m1 and more");
    EXPECT_EQ(page(1).message, "") << "the inserted page";
    EXPECT_EQ(page(2).message, "m2");
    EXPECT_EQ(page(0).links[0].target, 3) << "renumbered by the insert";
}

TEST_F(StoryHistoryTest, theBoxesKeepNoHistoryOfTheirOwn)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The message box's own undo is off. Keystrokes become steps of the document's stack instead.
    EXPECT_FALSE(messageEdit()->isUndoRedoEnabled());
    linkTextEdit(0)->setFocus();
    QTest::keyClicks(linkTextEdit(0), "ab");
    // The two keystrokes "ab" make a single step, not one step per key.
    EXPECT_EQ(window->document().undoStack()->count(), 1);
    EXPECT_TRUE(action("undoAction")->isEnabled());
    EXPECT_EQ(action("undoAction")->shortcuts(),
              QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)}));

    QTest::keyClick(linkTextEdit(0), Qt::Key_Z, Qt::ControlModifier);
    // One undo removes both letters, and then nothing is left to undo.
    EXPECT_EQ(linkTextEdit(0)->text(), "next");
    EXPECT_FALSE(action("undoAction")->isEnabled());
    // With nothing left to undo the key does nothing: the box's own undo would bring back "nextab".
    QTest::keyClick(linkTextEdit(0), Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Y redoes the typing from the story's history, giving "nextab".
    QTest::keyClick(linkTextEdit(0), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(page(2).links[0].text, "nextab") << "redone from the story's history";
    EXPECT_EQ(linkTextEdit(0)->text(), "nextab");
}

// The undo and redo items of a box's context menu, as (enabled, enabled),
// when the menu opens over `target` (the message box takes it on its viewport).
std::pair<bool, bool> ContextMenuHistoryItems(QWidget* target)
{
    // The pair stays (false, false) and found stays 0 if no popup appears.
    std::pair<bool, bool> enabled{false, false};
    int found = 0;
    // sendEvent runs the context menu's own event loop. This zero-delay timer fires inside that
    // loop, reads the first two items and closes the popup so that sendEvent can return.
    QTimer::singleShot(0, [&] {
        // The standard menu of an editable box starts with undo and redo.
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            found = static_cast<int>(menu->actions().size());
            if (found >= 2)
                enabled = {menu->actions()[0]->isEnabled(), menu->actions()[1]->isEnabled()};
            menu->close();
        }
    });
    // The point is given in the target's coordinates, and its global form places the popup.
    const QPoint at = target->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    EXPECT_GE(found, 2) << "the menu has both items";
    return enabled;
}

TEST_F(StoryHistoryTest, contextMenuUndoAndRedoFollowTheStorysHistory)
{
    window->show();
    // The message box takes the event on its viewport; the link and title boxes take it directly.
    QWidget* boxes[] = {messageEdit()->viewport(), linkTextEdit(0), titleEdit()};
    // Before any edit, undo and redo are disabled in every box.
    for (QWidget* box : boxes)
        EXPECT_EQ(ContextMenuHistoryItems(box), std::make_pair(false, false));
    messageEdit()->setFocus();
    QTest::keyClicks(messageEdit(), "x");
    // After typing in the message box, undo is enabled in all three boxes, including the two not
    // typed in, because they follow the story's history.
    for (QWidget* box : boxes)
        EXPECT_EQ(ContextMenuHistoryItems(box), std::make_pair(true, false));
    // After the undo only redo is enabled, in every box.
    action("undoAction")->trigger();
    for (QWidget* box : boxes)
        EXPECT_EQ(ContextMenuHistoryItems(box), std::make_pair(false, true));
}

} // namespace
} // namespace qor::testing
