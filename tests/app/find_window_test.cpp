// The find window on the real main window: its list, choosing a result,
// replacing one match or all of them, refusals, and the list following edits.
#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "app/find_window.h"
#include "tests/search/search_fixture.h"
#include "window_fixture.h"

namespace qor::testing {
namespace {

// Fixture that opens a fresh window on the search fixture story, opens the find window through its
// action, and keeps pointers to that window and its result list for the tests.
class FindWindowTest : public WindowTest {
protected:
    // The find window is looked up only after the action fires, as a child of the main window; a
    // failed ASSERT_NE here stops the test before its body runs.
    void SetUp() override
    {
        open({QString::fromStdString(writeStory(QStringLiteral("story.qor"), SearchFixtureStory()))});
        action("findReplaceAction")->trigger();
        finder = window->findChild<FindWindow*>();
        ASSERT_NE(finder, nullptr);
        list = finder->findChild<QTreeView*>(QStringLiteral("resultList"));
        ASSERT_NE(list, nullptr);
    }

    template <typename Widget>
    Widget* part(const char* name) const
    {
        // Finds a find-window widget by object name; a wrong name gives null, and the callers
        // dereference it at once.
        return finder->findChild<Widget*>(QLatin1String(name));
    }

    void searchFor(const char* pattern, const char* replacement = "")
    {
        // Both fields are set before the click, so a search without a replacement also clears any
        // earlier replacement text.
        part<QLineEdit>("patternEdit")->setText(QString::fromUtf8(pattern));
        part<QLineEdit>("replacementEdit")->setText(QString::fromUtf8(replacement));
        part<QPushButton>("searchButton")->click();
    }

    // "02 | メッセージ | 赤い鍵" for each row.
    QStringList rows() const
    {
        // Joins each row's cells with " | "; a title match has an empty page cell, which gives a
        // leading blank such as " | タイトル | 鍵の物語".
        QStringList out;
        const QAbstractItemModel* model = list->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c)
                cells.append(model->index(r, c).data().toString());
            out.append(cells.join(QStringLiteral(" | ")));
        }
        return out;
    }

    // Chooses a result by moving the view's current index to column 0 of the row, without a mouse
    // click.
    void choose(int row) { list->setCurrentIndex(list->model()->index(row, 0)); }

    QString status() const { return part<QLabel>("statusLabel")->text(); }

    // Set in SetUp; a test that reopens a story must look both up again.
    FindWindow* finder = nullptr;
    QTreeView* list = nullptr;
};

TEST_F(FindWindowTest, ListsEachMatchWithPageFieldAndContext)
{
    EXPECT_TRUE(finder->isVisible());
    EXPECT_FALSE(finder->isModal());
    EXPECT_EQ(action("findReplaceAction")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    searchFor("鍵");
    // Rows come in story order: the title first, then pages by number, and fields within a page.
    EXPECT_EQ(rows(), (QStringList{QString::fromUtf8(" | タイトル | 鍵の物語"), QString::fromUtf8("02 | メッセージ | 赤い鍵"),
                                   QString::fromUtf8("02 | リンク1 | 鍵を使う"), QString::fromUtf8("03 | メッセージ | 纊と鍵")}));
    EXPECT_EQ(status(), QString::fromUtf8("4 件"));

    part<QCheckBox>("regexBox")->setChecked(true);
    // With regexBox checked, "(" is an invalid pattern, so the list stays empty and the status
    // reports the error.
    searchFor("(");
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(status().startsWith(QString::fromUtf8("正規表現が正しくありません"))) << status().toStdString();
}

TEST_F(FindWindowTest, ARegularExpressionTheEngineGivesUpOnIsReportedNotListedAsNoMatch)
{
    Story story = SearchFixtureStory();
    // Forty 'a's followed by '!' make "(a+)+$" backtrack without end; pages[3] is reported as page
    // 04.
    story.pages[3].message = std::string(40, 'a') + "!";
    open({QString::fromStdString(writeStory(QStringLiteral("long.qor"), story))});
    action("findReplaceAction")->trigger();
    finder = window->findChild<FindWindow*>();
    ASSERT_NE(finder, nullptr);
    list = finder->findChild<QTreeView*>(QStringLiteral("resultList"));
    part<QCheckBox>("regexBox")->setChecked(true);
    searchFor("(a+)+$", "b");
    EXPECT_TRUE(rows().isEmpty());
    const QString limit = QString::fromUtf8("正規表現の照合が複雑すぎるため、04 ページのメッセージで中断しました。正規表現を簡単にしてください。");
    EXPECT_EQ(status(), limit);

    // Enabled by hand so the test can check that Replace All refuses with the same message and
    // writes no byte.
    part<QPushButton>("replaceAllButton")->setEnabled(true);
    part<QPushButton>("replaceAllButton")->click();
    ASSERT_EQ(interaction.kinds(), std::vector<std::string>{"error"});
    EXPECT_EQ(interaction.calls[0].text, limit);
    EXPECT_EQ(WriteStory(window->document().story()), WriteStory(story));
}

TEST_F(FindWindowTest, ChoosingAResultShowsThePageAndSelectsTheMatch)
{
    part<QCheckBox>("regexBox")->setChecked(true);
    // The optional group lets a match run across the message's line break, which the text cursor
    // reports as U+2029.
    searchFor("鍵(\\nを)?");
    ASSERT_EQ(list->model()->rowCount(), 4);

    // Row 2 is page 02, which is index 1 for currentPage.
    choose(2);  // page 2, link 1
    EXPECT_EQ(window->currentPage(), 1);
    EXPECT_EQ(linkTextEdit(0)->selectedText(), QString::fromUtf8("鍵"));
    EXPECT_EQ(linkTextEdit(0)->selectionStart(), 0);

    choose(1);  // page 2's message, across its line break
    EXPECT_EQ(window->currentPage(), 1);
    EXPECT_EQ(messageEdit()->textCursor().selectedText(), QString::fromUtf8("鍵\u2029を"));
    EXPECT_EQ(messageEdit()->textCursor().selectionStart(), 2);

    choose(3);  // page 3's message, after an NEC/IBM twin character
    EXPECT_EQ(window->currentPage(), 2);
    EXPECT_EQ(messageEdit()->textCursor().selectedText(), QString::fromUtf8("鍵"));
    EXPECT_EQ(messageEdit()->textCursor().selectionStart(), 2);

    // A title match selects inside titleEdit and leaves the shown page as it was.
    choose(0);  // the title; the page stays
    EXPECT_EQ(window->currentPage(), 2);
    EXPECT_EQ(titleEdit()->selectedText(), QString::fromUtf8("鍵"));
}

TEST_F(FindWindowTest, ReplaceAllIsOneStepThatUndoGivesBackKeepingOtherBytes)
{
    const Story before = window->document().story();
    searchFor("鍵", "錠");
    part<QPushButton>("replaceAllButton")->click();
    EXPECT_TRUE(interaction.calls.empty()) << "a step that can be undone asks nothing";
    EXPECT_EQ(status(), QString::fromUtf8("4 件を置換しました"));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(window->document().isModified());

    Story expected = before;
    expected.title = Sjis("錠の物語");
    expected.pages[1].message = Sjis("赤い錠::を拾った。ABC abc ＡＢＣ ａｂｃ カタカナ ｶﾞ");
    expected.pages[1].links[0].text = Sjis("錠を使う");
    // The ED 40 twin before the match keeps its bytes; only 鍵 is encoded again.
    expected.pages[2].message = "\xED\x40" + Sjis("と錠");
    EXPECT_EQ(WriteStory(window->document().story()), WriteStory(expected));
    // The shown page's fields and the page list show the replaced story.
    EXPECT_EQ(pageList()->item(1)->text(), QString::fromUtf8("02>赤い錠::を拾った。ABC abc ＡＢＣ ａｂｃ カタカナ ｶﾞ"));
    EXPECT_TRUE(action("undoStepAction")->isEnabled());

    // The whole Replace All is undone in a single step, which also clears the modified mark.
    action("undoStepAction")->trigger();
    EXPECT_EQ(WriteStory(window->document().story()), WriteStory(before)) << "undo gives back every byte";
    EXPECT_FALSE(window->document().isModified());
    EXPECT_EQ(titleEdit()->text(), QString::fromUtf8("鍵の物語"));
}

TEST_F(FindWindowTest, ReplaceChangesOnlyTheChosenMatchAndMovesToTheNext)
{
    // Case-insensitive: "abc" matches ASCII "ABC" and "abc" but not the full-width forms, so there
    // are 2 rows; the first, "ABC", becomes "xyz".
    part<QCheckBox>("caseBox")->setChecked(false);
    searchFor("abc", "xyz");
    ASSERT_EQ(list->model()->rowCount(), 2);
    choose(0);
    part<QPushButton>("replaceButton")->click();
    EXPECT_EQ(window->document().story().pages[1].message, Sjis("赤い鍵::を拾った。xyz abc ＡＢＣ ａｂｃ カタカナ ｶﾞ"));
    EXPECT_EQ(messageEdit()->toPlainText(), QString::fromUtf8("赤い鍵\nを拾った。xyz abc ＡＢＣ ａｂｃ カタカナ ｶﾞ"));
    // The replaced match leaves the list, and the current row moves to the remaining "abc", which
    // is then selected.
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->currentIndex().row(), 0);
    EXPECT_EQ(messageEdit()->textCursor().selectedText(), QStringLiteral("abc"));
    EXPECT_TRUE(interaction.calls.empty());
}

TEST_F(FindWindowTest, ALineBreakIntoALinkTextIsRefusedAndChangesNothing)
{
    const Story before = window->document().story();
    part<QCheckBox>("regexBox")->setChecked(true);
    // "$1" keeps 使, but the "\n" would put a line break into link 1 of page 02; Replace All makes
    // no change at all, even to the message matches.
    searchFor("を(使)?", "を\\n$1");
    part<QPushButton>("replaceAllButton")->click();
    ASSERT_EQ(interaction.calls.size(), 1u);
    EXPECT_EQ(interaction.calls[0].kind, "error");
    EXPECT_EQ(interaction.calls[0].text, QString::fromUtf8("02 ページのリンク1に改行は入れられません。置換しませんでした。"));
    EXPECT_EQ(window->document().story(), before);
}

TEST_F(FindWindowTest, TheListFollowsTheAuthorsTyping)
{
    searchFor("鍵");
    ASSERT_EQ(list->model()->rowCount(), 4);
    window->showPage(4);
    messageEdit()->setPlainText(QString::fromUtf8("鍵と鍵"));
    // The list refreshes after a delay; qWaitFor polls for up to 3000 ms until the two new matches
    // on page 05 give 6 rows.
    EXPECT_EQ(list->model()->rowCount(), 4);  // not at once: a moment after the typing stops
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == 6; }, 3000));
    EXPECT_EQ(list->model()->index(4, 0).data().toString(), QStringLiteral("05"));
}

} // namespace
} // namespace qor::testing
