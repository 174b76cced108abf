// The window from the keyboard and for a screen reader: access keys of the
// menus, the tool windows that close on Escape, the find window's named fields
// and announced count, and images put into a page from the file panel.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QUndoStack>

#include <functional>
#include <map>

#include "app/find_window.h"
#include "app/story_check_dialog.h"
#include "editor/file_browser_panel.h"
#include "wait_until.h"
#include "window_fixture.h"

namespace qor::testing {
namespace {

using KeyboardAccessTest = WindowTest;

// In the Edit and Tools menus no two items share a mnemonic; an item without one is allowed only
// in the Tools menu.
TEST_F(KeyboardAccessTest, EveryEditMenuItemHasAnAccessKeyOfItsOwn)
{
    open();
    for (const char* name : {"editMenu", "toolsMenu"}) {
        SCOPED_TRACE(name);
        std::map<QKeySequence, QString> taken;
        for (QAction* item : menu(name)->actions()) {
            if (item->isSeparator())
                continue;
            // mnemonic takes the Alt sequence from the & in the item's text, or gives an empty
            // sequence when there is none.
            const QKeySequence key = QKeySequence::mnemonic(item->text());
            if (key.isEmpty()) {
                // Every page command can be reached from the keyboard.
                EXPECT_NE(QLatin1String(name), QLatin1String("editMenu")) << item->text().toStdString();
                continue;
            }
            // emplace fails when the key is already taken, and `at` then points at the earlier
            // item, which the failure message names.
            const auto [at, added] = taken.emplace(key, item->text());
            EXPECT_TRUE(added) << item->text().toStdString() << " and " << at->second.toStdString();
        }
    }
}

// The history, check and find windows: named by their titles and closed with Escape.
TEST_F(KeyboardAccessTest, ToolWindowsAreNamedAndCloseOnEscape)
{
    open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    struct ToolWindow {
        const char* action;
        std::function<QWidget*()> find;
        const char* title;
    };
    // Each entry gives the action that opens the window, how to find the window afterwards, and
    // the title it must show and be named by.
    const ToolWindow tools[] = {
        {"historyAction", [&] { return window->findChild<QWidget*>(QStringLiteral("historyView")); }, "操作の履歴"},
        {"storyCheckAction", [&] { return window->findChild<StoryCheckDialog*>(); }, "ストーリーの検査"},
        {"findReplaceAction", [&] { return window->findChild<FindWindow*>(); }, "検索と置換"},
    };
    for (const ToolWindow& tool : tools) {
        SCOPED_TRACE(tool.title);
        action(tool.action)->trigger();
        QWidget* shown = tool.find();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isWindow());
        EXPECT_EQ(shown->windowTitle(), QString::fromUtf8(tool.title));
        // The accessible name is checked separately from the window title, because a screen reader
        // gets the name from this interface.
        QAccessibleInterface* named = QAccessible::queryAccessibleInterface(shown);
        ASSERT_NE(named, nullptr);
        EXPECT_EQ(named->text(QAccessible::Name), QString::fromUtf8(tool.title));
        // The tool window must be active before Escape is sent, or the key could reach another
        // window.
        ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == shown; }));
        // Escape goes to the focused widget when there is one, as a real key press would, and
        // otherwise to the tool window.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : shown, Qt::Key_Escape);
        EXPECT_TRUE(WaitUntil([&] { return !shown->isVisible(); }, 2000)) << "still open after Escape";
    }
}

// Alt+S and Alt+W must move focus to the pattern and replacement fields. Focus is put on the
// result list first, so a pass shows that the key moved it.
TEST_F(KeyboardAccessTest, FindFieldsAreNamedAndReachedByTheirAccessKeys)
{
    open();
    window->show();
    action("findReplaceAction")->trigger();
    auto* finder = window->findChild<FindWindow*>();
    ASSERT_NE(finder, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(finder));
    const struct {
        const char* field;
        const char* name;
        Qt::Key key;
    } fields[] = {{"patternEdit", "検索する文字列", Qt::Key_S}, {"replacementEdit", "置換後の文字列", Qt::Key_W}};
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        auto* edit = finder->findChild<QLineEdit*>(QLatin1String(f.field));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Name), QString::fromUtf8(f.name));
        finder->findChild<QWidget*>(QStringLiteral("resultList"))->setFocus();
        QTest::keyClick(finder, f.key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), edit);
    }
}

// The count changes are sent as name changes of a status bar; the harness
// over AT-SPI (accessibility_tree.py) checks that they arrive.
TEST_F(KeyboardAccessTest, FindCountIsAStatusNamedByItsText)
{
    Story story;
    story.pages[0].message = "door and door";
    open({QString::fromStdString(writeStory(QStringLiteral("find.qor"), story))});
    action("findReplaceAction")->trigger();
    auto* finder = window->findChild<FindWindow*>();
    ASSERT_NE(finder, nullptr);
    auto* count = finder->findChild<QLabel*>(QStringLiteral("statusLabel"));
    ASSERT_NE(count, nullptr);
    QAccessibleInterface* status = QAccessible::queryAccessibleInterface(count);
    EXPECT_EQ(status->role(), QAccessible::StatusBar);
    // Each search replaces the pattern and updates the label, whose accessible name must be its
    // text: two hits for "door", one for "and".
    for (const auto& [pattern, said] : {std::pair("door", "2 件"), std::pair("and", "1 件")}) {
        finder->findChild<QLineEdit*>(QStringLiteral("patternEdit"))->setText(QString::fromUtf8(pattern));
        // The button's click slot is called directly, so the count is set before the next check
        // without running the event loop.
        QMetaObject::invokeMethod(finder->findChild<QWidget*>(QStringLiteral("searchButton")), "click");
        EXPECT_EQ(status->text(QAccessible::Name), QString::fromUtf8(said));
    }
}

// Enter on an image in the file panel puts it where the author last typed, as
// a drop there does, as one step of the history.
class PanelImageTest : public WindowTest {
protected:
    // An empty door.jpg lies beside the story. The panel is opened on that folder, and setup waits
    // until its list shows the file.
    void SetUp() override
    {
        QFile(dir.filePath(QStringLiteral("door.jpg"))).open(QIODevice::WriteOnly);
        Story story;
        // The editor shows the stored "::" as a line break, which is why position 3 is just after
        // it.
        story.pages[0].message = "ab::c";
        open({QString::fromStdString(writeStory(QStringLiteral("panel.qor"), story))});
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->showPage(0);
        panelToggle()->click();
        panel = window->findChild<FileBrowserPanel*>(QStringLiteral("fileBrowserPanel"));
        ASSERT_NE(panel, nullptr);
        panel->ChooseFolder(dir.path());
        ASSERT_TRUE(WaitUntil([&] { return image().isValid(); }));
    }

    // Finds door.jpg among the list's top-level rows by display text; the index is invalid while
    // there is no model or the file is not listed yet.
    QModelIndex image() const
    {
        const QAbstractItemModel* model = panel->fileList->model();
        const QModelIndex root = panel->fileList->rootIndex();
        for (int row = 0; model && row < model->rowCount(root); ++row)
            if (model->index(row, 0, root).data().toString() == QLatin1String("door.jpg"))
                return model->index(row, 0, root);
        return {};
    }

    // Both focus and the current item must be on the image for Return to act on it.
    void pressEnterOnTheImage()
    {
        panel->fileList->setFocus();
        panel->fileList->setCurrentIndex(image());
        QTest::keyClick(panel->fileList, Qt::Key_Return);
    }

    FileBrowserPanel* panel = nullptr;
};

TEST_F(PanelImageTest, EnterPutsTheImageIntoTheMessageAtTheCursorAsOneStep)
{
    messageEdit()->setFocus();
    QTextCursor cursor = messageEdit()->textCursor();
    cursor.setPosition(3);  // "ab\n|c"
    messageEdit()->setTextCursor(cursor);
    // Taken before the key, so exactly one new step must follow from it.
    const int steps = window->document().undoStack()->count();
    pressEnterOnTheImage();
    EXPECT_EQ(page(0).message, "ab::<IMG SRC=door.jpg border=0>c");
    EXPECT_EQ(window->document().undoStack()->count(), steps + 1);
    EXPECT_EQ(window->document().undoStack()->undoText(), "1ページへの画像の挿入");
    EXPECT_TRUE(opener.opened.empty()) << "the image is not opened elsewhere";
    // A single undo must remove the whole insertion.
    window->document().undo();
    EXPECT_EQ(page(0).message, "ab::c");
}

// Focus moving to the title after the link does not change the target: the last focused link text
// gets the image name, and the message is left alone.
TEST_F(PanelImageTest, EnterMakesTheLinkTextLastFocusedTheImage)
{
    linkTextEdits()[2]->setFocus();
    titleEdit()->setFocus();  // not a place for an image: the link text stays the target
    pressEnterOnTheImage();
    EXPECT_EQ(page(0).links[2].text, "door.jpg");
    EXPECT_EQ(page(0).message, "ab::c");
    EXPECT_EQ(window->document().undoStack()->undoText(), "1ページへの画像リンク");
}

} // namespace
} // namespace qor::testing
