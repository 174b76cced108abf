// The Tools menu on the real window: the findings window of the story check
// and the preview that opens the shown page.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include "app/story_check_dialog.h"
#include "window_fixture.h"

namespace qor::testing {
namespace {

// Page 1 leads to page 2 and to the empty page 12; page 7 is reached by
// nothing; page 2 shows "扉.jpg" (present) and "鍵.gif" (missing).
Story CheckedStory()
{
    // Pages are indexed from zero while links, findings and map labels count from one: pages[0] is
    // page 1, pages[6] is page 7, and {"go", 2} leads to pages[1].
    Story story;
    story.pages[0].message = "start";
    story.pages[0].links[0] = {"go", 2};
    story.pages[0].links[1] = {"nowhere", 12};
    // One SRC value is bare and one is quoted, so the check must find image names written either
    // way.
    story.pages[1].message = "<IMG SRC=\x94\xE0.jpg><IMG SRC=\"\x8C\xAE.gif\">";
    story.pages[1].links[0] = {"back", 1};
    story.pages[6].message = "lost";
    story.pages[6].links[0] = {"home", 1};
    return story;
}

class StoryCheckCommandTest : public WindowTest {
protected:
    void openChecked()
    {
        const std::string file = writeStory(QStringLiteral("story.qor"), CheckedStory());
        // Only the first image is created beside the story, so only the second image can yield a
        // missing-image warning.
        writeBytes(QStringLiteral("扉.jpg"), "x");
        open({QString::fromStdString(file)});
        // The later findings are only meaningful if the window holds the story just written. An
        // ASSERT inside this helper returns from the helper, not from the test.
        ASSERT_EQ(window->document().fileName(), file);
    }

    // This is null until storyCheckAction first fires, so lines() and clickLine() may only be
    // called after a check has run.
    StoryCheckDialog* dialog() const { return window->findChild<StoryCheckDialog*>(); }

    QStringList lines() const
    {
        QStringList out;
        for (int i = 0; i < dialog()->FindingList->count(); ++i)
            out.append(dialog()->FindingList->item(i)->text());
        return out;
    }

    void clickLine(int row) const
    {
        QListWidget* list = dialog()->FindingList;
        // The click goes to the centre of the row's rectangle in viewport coordinates, so it
        // travels through the list's own mouse handling, as a real click would.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    // The preview's output goes to the Temp folder under the fixture's folder.
    std::string tempFile(const char* name) const { return path(QStringLiteral("Temp/") + QLatin1String(name)); }
};

TEST_F(StoryCheckCommandTest, ToolsMenuFollowsTheEditMenuWithBothCommands)
{
    open();
    const QList<QAction*> menus = window->menuBar()->actions();
    ASSERT_GE(menus.size(), 3);
    EXPECT_EQ(menus[1]->menu(), menu("editMenu"));
    EXPECT_EQ(menus[2]->menu(), menu("toolsMenu"));
    // The Tools menu sits at index 2 of the menu bar, right after the Edit menu.
    EXPECT_EQ(menu("toolsMenu")->title(), QStringLiteral("ツール(&T)"));
    EXPECT_EQ(action("storyCheckAction")->text(), QStringLiteral("ストーリーの検査"));
    EXPECT_EQ(action("previewFromPageAction")->text(), QStringLiteral("このページからプレビュー"));
    EXPECT_TRUE(menu("toolsMenu")->actions().contains(action("storyCheckAction")));
    EXPECT_TRUE(menu("toolsMenu")->actions().contains(action("previewFromPageAction")));
}

TEST_F(StoryCheckCommandTest, CheckListsTheFindingsInANonModalWindow)
{
    openChecked();
    action("storyCheckAction")->trigger();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_FALSE(dialog()->isModal());
    EXPECT_EQ(dialog()->windowTitle(), QStringLiteral("ストーリーの検査"));
    // Each line gives the page, the severity and the text, in page order. Page 1 gets an error for
    // its link to the empty page 12, page 2 a warning for the missing image, and page 7 a warning
    // for being unreachable.
    EXPECT_EQ(lines(), (QStringList{
                               QStringLiteral("1 ページ  エラー  リンク2の行き先 12 ページには内容がありません"),
                               QStringLiteral("2 ページ  警告  メッセージの画像 鍵.gif がストーリーのフォルダにありません"),
                               QStringLiteral("7 ページ  警告  1 ページからたどれるリンクやタイマーのどれもこのページに来ません"),
                       }));
    EXPECT_EQ(dialog()->CountsLabel->text(), QStringLiteral("エラー 1 件、警告 2 件、メモ 0 件"));
    // Running the check must leave the story unmodified.
    EXPECT_FALSE(window->document().isModified());
}

TEST_F(StoryCheckCommandTest, ChoosingAFindingShowsItsPageAsAPageSwitchDoes)
{
    openChecked();
    action("storyCheckAction")->trigger();
    // Row 2 is the page-7 finding. currentPage is zero-based, so page 7 shows as 6.
    clickLine(2);
    EXPECT_EQ(window->currentPage(), 6);
    EXPECT_EQ(pageList()->currentRow(), 6);
    EXPECT_EQ(messageEdit()->toPlainText(), QStringLiteral("lost"));
    EXPECT_EQ(linkTextEdit(0)->text(), QStringLiteral("home"));

    // Enter on a line chooses it as well.
    dialog()->FindingList->setCurrentRow(0);
    // Return on row 0 (page 1) shows index 0. The dialog stays shown after a choice.
    QTest::keyClick(dialog()->FindingList, Qt::Key_Return);
    EXPECT_EQ(window->currentPage(), 0);
    EXPECT_TRUE(dialog()->isVisible());
}

TEST_F(StoryCheckCommandTest, OneWindowIsReusedAndFollowsTheStoryOnEachCheckAndRefresh)
{
    openChecked();
    action("storyCheckAction")->trigger();
    StoryCheckDialog* first = dialog();
    ASSERT_EQ(lines().size(), 3);

    // Empty the text of page 1's broken link in the editor: the link is gone.
    window->showPage(0);
    // Clearing the link's text removes the link itself, so the error about its empty target goes
    // and the list shrinks from 3 lines to 2.
    linkTextEdit(1)->clear();
    action("storyCheckAction")->trigger();
    // A second trigger reruns the check in the same dialog object rather than making a second one.
    EXPECT_EQ(dialog(), first);
    EXPECT_EQ(window->findChildren<StoryCheckDialog*>().size(), 1);
    EXPECT_EQ(lines().size(), 2);

    // With the image now on disk, Refresh drops the missing-image warning, leaving only the page-7
    // line.
    writeBytes(QStringLiteral("鍵.gif"), "x");
    first->RefreshButton->click();
    EXPECT_EQ(lines().size(), 1);

    window->showPage(6);
    // Emptying page 7's message and its only link makes it an empty page, which is no longer
    // reported as unreachable.
    messageEdit()->clear();
    linkTextEdit(0)->clear();
    first->RefreshButton->click();
    EXPECT_EQ(lines(), QStringList{QStringLiteral("見つかった問題はありません")});
    EXPECT_EQ(first->CountsLabel->text(), QStringLiteral("エラー 0 件、警告 0 件、メモ 0 件"));
    // The placeholder row carries no page, so clicking it leaves the shown page at index 6.
    clickLine(0);  // the line of no finding chooses no page
    EXPECT_EQ(window->currentPage(), 6);
}

TEST_F(StoryCheckCommandTest, ImagesAreNotLookedForInANeverSavedStory)
{
    // open() with no file gives a never-saved story, which has no folder to look in. The missing
    // image therefore yields nothing, and page 1's only finding is the note that it is an ending.
    open();
    window->showPage(0);
    messageEdit()->setPlainText(QStringLiteral("<IMG SRC=missing.jpg>"));
    action("storyCheckAction")->trigger();
    EXPECT_EQ(lines(), QStringList{QStringLiteral("1 ページ  メモ  リンクもタイマーもないページです (エンディング)")});
}

TEST_F(StoryCheckCommandTest, PreviewFromPageWritesThePreviewAndOpensTheShownPage)
{
    openChecked();
    // A stale file in Temp shows that the preview empties the folder before writing.
    QDir(dir.path()).mkpath(QStringLiteral("Temp"));
    writeBytes(QStringLiteral("Temp/old.htm"), "old");
    window->showPage(1);
    action("previewFromPageAction")->trigger();
    // A successful preview shows no box or dialog at all.
    EXPECT_EQ(interaction.calls.size(), 0u);
    // The shown page index 1 becomes "02.htm": two digits, counted from one.
    EXPECT_EQ(opener.opened, std::vector<std::string>{tempFile("02.htm")});
    // Files exist for the index and for each page with content (1, 2, 7). Page 12 gets none even
    // though a link points to it.
    const std::string fromPage[] = {readBytes(tempFile("index.htm")), readBytes(tempFile("01.htm")),
                                    readBytes(tempFile("02.htm")), readBytes(tempFile("07.htm"))};
    EXPECT_FALSE(QFile::exists(QString::fromStdString(tempFile("old.htm"))));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(tempFile("12.htm"))));
    EXPECT_FALSE(window->document().isModified());

    // The pages are those of "プレビュー", byte for byte.
    previewButton()->click();
    // The regular preview rewrites the same files and opens the index. Comparing with the copies
    // taken above checks that both paths produce identical bytes.
    EXPECT_EQ(opener.opened.back(), tempFile("index.htm"));
    const std::string fromMake[] = {readBytes(tempFile("index.htm")), readBytes(tempFile("01.htm")),
                                    readBytes(tempFile("02.htm")), readBytes(tempFile("07.htm"))};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(fromPage[i].empty()) << i;
        EXPECT_EQ(fromPage[i], fromMake[i]) << i;
    }
}

TEST_F(StoryCheckCommandTest, PreviewFromAnEmptyPageSaysSoAndWritesAndOpensNothing)
{
    openChecked();
    // Index 11 is page 12, which has no content.
    window->showPage(11);
    action("previewFromPageAction")->trigger();
    ASSERT_EQ(interaction.kinds(), std::vector<std::string>{"message"});
    EXPECT_EQ(interaction.calls[0].text, QStringLiteral("このページには内容がないのでプレビューできません"));
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(tempFile("index.htm"))));
}

TEST_F(StoryCheckCommandTest, PreviewFromPageThatCannotWriteShowsTheErrorAndOpensNothing)
{
    openChecked();
    // Folders stand at the index page's path in both Temp and appdata/Temp, so writing the index
    // page fails.
    QDir(dir.path()).mkpath(QStringLiteral("Temp/index.htm"));  // a folder where the index page goes
    QDir(dir.path()).mkpath(QStringLiteral("appdata/Temp/index.htm"));
    window->showPage(0);
    action("previewFromPageAction")->trigger();
    ASSERT_EQ(interaction.kinds(), std::vector<std::string>{"error"});
    // Only the start of the error text is fixed; the rest is left free.
    EXPECT_TRUE(interaction.calls[0].text.startsWith(QStringLiteral("ファイル "))) << interaction.calls[0].text.toStdString();
    EXPECT_TRUE(opener.opened.empty());
}

} // namespace
} // namespace qor::testing
