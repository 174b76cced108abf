// The page switch and the change handlers: what each edit writes into the
// story, when it counts as a change, and the Shift_JIS bytes at the widgets.
#include <QAction>
#include <QTest>

#include "app/up_down.h"
#include "window_fixture.h"

namespace qor::testing {
namespace {

using FieldEditingTest = WindowTest;

TEST_F(FieldEditingTest, TwoTypedLinesMakeTheEntryAndSurviveAPageSwitch)
{
    open();
    window->ShowPage(0);
    QTest::keyClicks(window->Memo1, "A");
    QTest::keyClick(window->Memo1, Qt::Key_Return);
    QTest::keyClicks(window->Memo1, "B");
    EXPECT_EQ(window->ListBox1->item(0)->text(), "01>A::B");
    EXPECT_EQ(page(0).message, "A::B");
    EXPECT_TRUE(window->isModified());

    window->ShowPage(1);
    EXPECT_EQ(window->Memo1->toPlainText(), "");
    window->ShowPage(0);
    EXPECT_EQ(window->Memo1->toPlainText(), "A\nB");
    EXPECT_EQ(window->ListBox1->item(0)->text(), "01>A::B");
}

TEST_F(FieldEditingTest, TypingBeforeAnyChoiceEditsPageOneAndLeavesThePageCommandsOff)
{
    open();
    QTest::keyClicks(window->Memo1, "xy");
    EXPECT_EQ(window->ListBox1->item(0)->text(), "01>xy");
    for (QAction* command : {window->PageClr, window->PageIns, window->PageDel, window->PageCopy, window->PagePaste})
        EXPECT_FALSE(command->isEnabled());

    // The author's first choice, with the mouse.
    const QRect third = window->ListBox1->visualItemRect(window->ListBox1->item(2));
    QTest::mouseClick(window->ListBox1->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(window->currentPage(), 2);
    for (QAction* command : {window->PageClr, window->PageIns, window->PageDel, window->PageCopy, window->PagePaste})
        EXPECT_TRUE(command->isEnabled());
    EXPECT_EQ(window->focusWidget(), window->Memo1);

    interaction.okCancelAnswers.push_back(true);
    window->New1->trigger();  // asks first: the story was changed
    EXPECT_TRUE(window->PagePaste->isEnabled()) << "nothing disables the page commands again";
}

TEST_F(FieldEditingTest, ModifiedOnASwitchFollowsTextsNotTargets)
{
    struct Case {
        const char* name;
        Page left;
        Page shown;
        bool modified;
    };
    Page withLink;
    withLink.links[1].text = "door";
    Page withTargets;
    withTargets.links[0].target = 7;
    withTargets.timerTarget = CloseTarget;
    Page withTimer;
    withTimer.timerSeconds = 12;
    Page withMessage;
    withMessage.message = "hello";
    const Case cases[] = {
        {"two empty pages", Page{}, Page{}, false},
        {"link text to none", withLink, Page{}, true},
        {"none to link text", Page{}, withLink, true},
        {"targets only", Page{}, withTargets, false},
        {"timer seconds", Page{}, withTimer, true},
        {"message", withMessage, Page{}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Story story;
        story.pages[0] = c.left;
        story.pages[1] = c.shown;
        open({QString::fromStdString(writeStory(QStringLiteral("switch.qor"), story))});
        ASSERT_FALSE(window->isModified());
        window->ShowPage(0);
        ASSERT_FALSE(window->isModified()) << "the page already shown";
        window->ShowPage(1);
        EXPECT_EQ(window->isModified(), c.modified);
        EXPECT_EQ(page(0), c.left);
        EXPECT_EQ(page(1), c.shown);
    }
}

TEST_F(FieldEditingTest, TimerZeroShowsEmptyAndCloseStoresOneHundred)
{
    Story story;
    story.pages[1].timerSeconds = 0;
    story.pages[1].timerTarget = CloseTarget;
    story.pages[2].timerSeconds = 45;
    story.pages[2].timerTarget = 0;  // no such item
    open({QString::fromStdString(writeStory(QStringLiteral("timer.qor"), story))});
    window->ShowPage(2);
    EXPECT_EQ(window->Edit8->text(), "45");
    EXPECT_EQ(window->ComboBox6->currentIndex(), -1);

    window->Edit8->selectAll();
    QTest::keyClicks(window->Edit8, "0");
    EXPECT_EQ(window->Edit8->text(), "");
    EXPECT_EQ(page(2).timerSeconds, 0);

    QTest::keyClicks(window->Edit8, "2");
    QTest::keyClick(window->Edit8, Qt::Key_Down);
    QTest::keyClick(window->Edit8, Qt::Key_Down);
    EXPECT_EQ(window->Edit8->text(), "") << "turned down to 0";
    EXPECT_EQ(page(2).timerSeconds, 0);

    window->ComboBox6->setCurrentIndex(99);
    emit window->ComboBox6->activated(99);
    EXPECT_EQ(page(2).timerTarget, CloseTarget);

    window->ShowPage(1);
    EXPECT_EQ(window->Edit8->text(), "");
    EXPECT_EQ(window->ComboBox6->currentText(), "閉じる");
    window->ShowPage(2);
    EXPECT_EQ(page(2).timerTarget, CloseTarget) << "written back on leaving";
}

TEST_F(FieldEditingTest, ProgramSelectionRunsNoHandlerButTheAuthorsChoiceDoes)
{
    open();
    window->ComboBox3->setCurrentIndex(41);
    EXPECT_FALSE(window->isModified());
    EXPECT_EQ(page(0).links[2].target, 1);
    emit window->ComboBox3->activated(41);
    EXPECT_EQ(page(0).links[2].target, 42);
    EXPECT_TRUE(window->isModified());
}

TEST_F(FieldEditingTest, TitleAndSizeEditsCountAsChangesAndReachTheSnapshot)
{
    for (const char* name : {"Edit7", "Edit9", "Edit10"}) {
        open();
        QTest::keyClicks(window->findChild<QLineEdit*>(QLatin1String(name)), "1");
        EXPECT_TRUE(window->isModified()) << name;
    }
    open();
    window->Edit7->setText(QStringLiteral("題名"));
    window->Edit9->setText(QStringLiteral("640"));
    window->Edit10->setText(QStringLiteral("1,200"));
    const Story story = window->StorySnapshot();
    EXPECT_EQ(story.title, "\x91\xE8\x96\xBC");
    EXPECT_EQ(story.width, 640);
    EXPECT_EQ(story.height, 1200);
}

TEST_F(FieldEditingTest, CharactersWithoutShiftJisBecomeCharacterReferences)
{
    open();
    const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600
    const QString eAcute = QString::fromUtf8("\xC3\xA9");      // U+00E9
    window->Memo1->insertPlainText(QStringLiteral("a") + grin + QStringLiteral("\nb"));
    window->Edit2->insert(QStringLiteral("caf") + eAcute);
    window->Edit7->insert(grin + QStringLiteral("あ"));
    EXPECT_EQ(page(0).message, "a&#128512;::b");
    EXPECT_EQ(page(0).links[1].text, "caf&#233;");
    EXPECT_EQ(window->StorySnapshot().title, "&#128512;\x82\xA0");

    window->ShowPage(1);
    window->ShowPage(0);
    EXPECT_EQ(window->Memo1->toPlainText(), "a&#128512;\nb");
    EXPECT_EQ(window->Edit2->text(), "caf&#233;");
}

TEST_F(FieldEditingTest, UnchangedFieldsKeepTheirOriginalBytes)
{
    // ED 40 is an NEC-selected IBM extension: it decodes to the same character
    // as FA 5C, which is what encoding the character again would give.
    const std::string twin = "\xED\x40";
    Story story;
    story.title = "T" + twin;
    story.pages[0].message = "m" + twin + "::x";
    story.pages[0].links[0].text = "l" + twin;
    story.pages[4].message = twin;
    const std::string file = writeStory(QStringLiteral("twin.qor"), story);
    const std::string before = readBytes(file);
    open({QString::fromStdString(file)});
    window->ShowPage(4);
    window->ShowPage(0);
    QTest::keyClicks(window->Edit3, "z");  // a change elsewhere, so that Save writes
    window->Edit3->clear();
    window->Save2->trigger();
    EXPECT_EQ(readBytes(file), before);

    // A field the author edits is encoded afresh.
    QTest::keyClicks(window->Edit1, "!");
    EXPECT_EQ(page(0).links[0].text, "l\xFA\x5C!");
}

} // namespace
} // namespace qor::testing
