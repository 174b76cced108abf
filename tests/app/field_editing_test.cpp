// The page switch and the change handlers: what each edit writes into the
// story, when it counts as a change, and the Shift_JIS bytes at the widgets.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QStatusBar>
#include <QTest>

#include "app/number_stepper.h"
#include "app/page_targets.h"
#include "encoding/sjis_text.h"
#include "window_fixture.h"

namespace qor::testing {
namespace {

using FieldEditingTest = WindowTest;

TEST_F(FieldEditingTest, TwoTypedLinesMakeTheEntryAndSurviveAPageSwitch)
{
    open();
    window->showPage(0);
    QTest::keyClicks(messageEdit(), "A");
    QTest::keyClick(messageEdit(), Qt::Key_Return);
    QTest::keyClicks(messageEdit(), "B");
    EXPECT_EQ(pageList()->item(0)->text(), "01>A::B");
    EXPECT_EQ(page(0).message, "A::B");
    EXPECT_TRUE(window->document().isModified());

    window->showPage(1);
    EXPECT_EQ(messageEdit()->toPlainText(), "");
    window->showPage(0);
    EXPECT_EQ(messageEdit()->toPlainText(), "A\nB");
    EXPECT_EQ(pageList()->item(0)->text(), "01>A::B");
}

TEST_F(FieldEditingTest, TypingBeforeAnyChoiceEditsPageOneAndLeavesThePageCommandsOff)
{
    open();
    QTest::keyClicks(messageEdit(), "xy");
    EXPECT_EQ(pageList()->item(0)->text(), "01>xy");
    for (QAction* command : {action("clearPageAction"), action("insertPageAction"), action("deletePageAction"), action("copyPageAction"), action("pastePageAction")})
        EXPECT_FALSE(command->isEnabled());

    // The author's first choice, with the mouse.
    const QRect third = pageList()->visualItemRect(pageList()->item(2));
    QTest::mouseClick(pageList()->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(window->currentPage(), 2);
    for (QAction* command : {action("clearPageAction"), action("insertPageAction"), action("deletePageAction"), action("copyPageAction"), action("pastePageAction")})
        EXPECT_TRUE(command->isEnabled());
    EXPECT_EQ(window->focusWidget(), messageEdit());

    interaction.yesNoCancelAnswers.push_back(Interaction::Answer::No);
    action("newAction")->trigger();  // asks first: the story was changed
    EXPECT_TRUE(action("pastePageAction")->isEnabled()) << "nothing disables the page commands again";
}

TEST_F(FieldEditingTest, BrowsingPagesNeverMarksTheStoryChangedAndCloseAsksNothing)
{
    Page withLink;
    withLink.links[1].text = "door";
    Page withTargets;
    withTargets.links[0].target = 7;
    withTargets.timerTarget = CloseTarget;
    Page withTimer;
    withTimer.timerSeconds = 12;
    Page withMessage;
    withMessage.message = "hello";
    Page outOfRange;  // values no field can show keep their bytes
    outOfRange.links[2].target = 150;
    outOfRange.timerSeconds = 500;
    const std::pair<const char*, std::pair<Page, Page>> cases[] = {
        {"two empty pages", {Page{}, Page{}}},
        {"link text to none", {withLink, Page{}}},
        {"none to link text", {Page{}, withLink}},
        {"targets only", {Page{}, withTargets}},
        {"timer seconds", {Page{}, withTimer}},
        {"message", {withMessage, Page{}}},
        {"values out of the fields' ranges", {outOfRange, withMessage}},
    };
    for (const auto& [name, pages] : cases) {
        SCOPED_TRACE(name);
        Story story;
        story.pages[0] = pages.first;
        story.pages[1] = pages.second;
        open({QString::fromStdString(writeStory(QStringLiteral("switch.qor"), story))});
        for (int p : {0, 0, 1, 0, 1})
            window->showPage(p);
        EXPECT_FALSE(window->document().isModified());
        EXPECT_EQ(window->document().story(), story);
        EXPECT_TRUE(window->close()) << "nothing to lose, nothing asked";
        EXPECT_TRUE(interaction.calls.empty());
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
    window->showPage(2);
    EXPECT_EQ(timerSecondsEdit()->text(), "45");
    EXPECT_EQ(timerTargetBox()->currentIndex(), -1);

    timerSecondsEdit()->selectAll();
    QTest::keyClicks(timerSecondsEdit(), "0");
    EXPECT_EQ(timerSecondsEdit()->text(), "");
    EXPECT_EQ(page(2).timerSeconds, 0);

    QTest::keyClicks(timerSecondsEdit(), "2");
    QTest::keyClick(timerSecondsEdit(), Qt::Key_Down);
    QTest::keyClick(timerSecondsEdit(), Qt::Key_Down);
    EXPECT_EQ(timerSecondsEdit()->text(), "") << "turned down to 0";
    EXPECT_EQ(page(2).timerSeconds, 0);

    timerTargetBox()->setCurrentIndex(99);
    emit timerTargetBox()->activated(99);
    EXPECT_EQ(page(2).timerTarget, CloseTarget);

    window->showPage(1);
    EXPECT_EQ(timerSecondsEdit()->text(), "");
    EXPECT_EQ(timerTargetBox()->currentText(), "100 閉じる");
    window->showPage(2);
    EXPECT_EQ(page(2).timerTarget, CloseTarget) << "written back on leaving";
}

TEST(TargetEntry, ShowsThePageNumberAndTheStartOfItsMessage)
{
    struct Case {
        int page;
        const char* message;  // as the box shows it; stored in Shift_JIS with "::" line breaks
        const char* entry;
    };
    const Case cases[] = {
        {5, "川を渡りきり、宝箱を見つけた", "05 川を渡りきり、宝箱を…"},
        {5, "", "05"},
        {12, "m5", "12 m5"},
        {3, "a::b", "03 a b"},  // a line break shows as a blank
        {7, "0123456789", "07 0123456789"},
        {7, "0123456789A", "07 0123456789…"},
        {9, "  ::  ", "09"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TargetEntry(c.page, EncodeSjis(QString::fromUtf8(c.message))), QString::fromUtf8(c.entry))
                << c.message;
    // A message of megabytes: only its start is read.
    EXPECT_EQ(TargetEntry(1, std::string(8 << 20, 'x')), "01 xxxxxxxxxx…");
}

TEST_F(FieldEditingTest, TargetListsFollowTheMessagesAndStoreTheNumberOnly)
{
    open();
    window->showPage(4);
    QTest::keyClicks(messageEdit(), "river");
    EXPECT_EQ(linkTargetBox(0)->itemText(4), "05 river");
    EXPECT_EQ(timerTargetBox()->itemText(4), "05 river");
    EXPECT_EQ(timerTargetBox()->itemText(99), "100 閉じる");
    // An opened list shows a whole entry, however narrow the closed box.
    window->showPage(6);
    messageEdit()->insertPlainText(QString::fromUtf8("川を渡りきり、宝箱を見つけた"));
    linkTargetBox(0)->showPopup();
    QAbstractItemView* list = linkTargetBox(0)->view();
    EXPECT_GE(list->width(), list->fontMetrics().horizontalAdvance(linkTargetBox(0)->itemText(6)));
    linkTargetBox(0)->hidePopup();

    // Typing a number finds its page, as it did when the lists held numbers alone.
    window->showPage(0);
    linkTargetBox(1)->setFocus();
    QTest::keyClicks(linkTargetBox(1), "05");
    EXPECT_EQ(linkTargetBox(1)->currentIndex(), 4);
    timerTargetBox()->setFocus();
    QTest::keyClicks(timerTargetBox(), "100");
    EXPECT_EQ(timerTargetBox()->currentIndex(), 99);

    Story expected;
    expected.pages[4].message = "river";
    expected.pages[6].message = EncodeSjis(QString::fromUtf8("川を渡りきり、宝箱を見つけた"));
    expected.pages[0].links[1].target = 5;
    expected.pages[0].timerTarget = CloseTarget;
    const std::string file = path(QStringLiteral("targets.qor"));
    interaction.fileAnswers.push_back(QString::fromStdString(file));
    action("saveAsAction")->trigger();
    EXPECT_EQ(readBytes(file), WriteStory(expected));
}

TEST_F(FieldEditingTest, ProgramSelectionRunsNoHandlerButTheAuthorsChoiceDoes)
{
    open();
    linkTargetBox(2)->setCurrentIndex(41);
    EXPECT_FALSE(window->document().isModified());
    EXPECT_EQ(page(0).links[2].target, 1);
    emit linkTargetBox(2)->activated(41);
    EXPECT_EQ(page(0).links[2].target, 42);
    EXPECT_TRUE(window->document().isModified());
}

TEST_F(FieldEditingTest, APastedLineBreakInALineFieldBecomesABlank)
{
    open();
    window->show();
    window->showPage(0);
    const std::pair<const char*, const char*> pastes[] = {
        {"Go north\n", "Go north "}, {"A\r\nB", "A B"}, {"\rC\r", " C "}};
    for (const auto& [pasted, kept] : pastes) {
        SCOPED_TRACE(pasted);
        QApplication::clipboard()->setText(QString::fromUtf8(pasted));
        for (QLineEdit* edit : {linkTextEdit(3), titleEdit()}) {
            edit->clear();
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(edit->text(), QString::fromUtf8(kept));
        }
        EXPECT_EQ(page(0).links[3].text, kept);
        EXPECT_EQ(window->document().story().title, kept);
    }
}

TEST_F(FieldEditingTest, TitleAndSizeEditsCountAsChangesAndReachTheSnapshot)
{
    for (const char* name : {"titleEdit", "widthEdit", "heightEdit"}) {
        open();
        QTest::keyClicks(window->findChild<QLineEdit*>(QLatin1String(name)), "1");
        EXPECT_TRUE(window->document().isModified()) << name;
    }
    open();
    titleEdit()->setText(QStringLiteral("題名"));
    widthEdit()->setText(QStringLiteral("640"));
    heightEdit()->setText(QStringLiteral("1,200"));
    const Story story = window->document().story();
    EXPECT_EQ(story.title, "\x91\xE8\x96\xBC");
    EXPECT_EQ(story.width, 640);
    EXPECT_EQ(story.height, 1200);
}

TEST_F(FieldEditingTest, CharactersWithoutShiftJisAreStoredAsReferencesAndShownAsThemselves)
{
    open();
    const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600
    const QString eAcute = QString::fromUtf8("\xC3\xA9");      // U+00E9
    messageEdit()->insertPlainText(QStringLiteral("a") + grin + QStringLiteral("\nb"));
    linkTextEdit(1)->insert(QStringLiteral("caf") + eAcute);
    titleEdit()->insert(grin + QStringLiteral("あ"));
    EXPECT_EQ(page(0).message, "a&#128512;::b");
    EXPECT_EQ(page(0).links[1].text, "caf&#233;");
    EXPECT_EQ(window->document().story().title, "&#128512;\x82\xA0");

    window->showPage(1);
    window->showPage(0);
    EXPECT_EQ(messageEdit()->toPlainText(), QStringLiteral("a") + grin + QStringLiteral("\nb"));
    EXPECT_EQ(linkTextEdit(1)->text(), QStringLiteral("caf") + eAcute);
    EXPECT_EQ(titleEdit()->text(), grin + QStringLiteral("あ"));
}

// Types `text` key by key; a character no key names comes as an input method gives it.
void Type(QWidget* box, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(box, QString(c));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
    }
}

// Typed as the author types: what each keystroke stores, and that the text
// comes back as typed after a page switch and through undo and redo.
struct TypedColonCase {
    const char* name;
    QStringList lines;  // typed with Return between them
    std::string stored;
    QString entry;      // the page list's entry
};

class TypedColonTest : public WindowTest, public ::testing::WithParamInterface<TypedColonCase> {};

TEST_P(TypedColonTest, aColonTypedBesideALineBreakComesBackWhereItWasTyped)
{
    const TypedColonCase& c = GetParam();
    open();
    window->showPage(0);
    messageEdit()->setFocus();
    for (qsizetype i = 0; i < c.lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(messageEdit(), Qt::Key_Return);
        Type(messageEdit(), c.lines[i]);
    }
    const QString typed = c.lines.join(QLatin1Char('\n'));
    EXPECT_EQ(page(0).message, c.stored);
    EXPECT_EQ(pageList()->item(0)->text(), c.entry);
    window->showPage(1);
    window->showPage(0);
    EXPECT_EQ(messageEdit()->toPlainText(), typed);
    action("undoAction")->trigger();
    EXPECT_EQ(page(0).message, "");
    EXPECT_FALSE(window->document().isModified()) << "undone to the story as loaded";
    action("redoAction")->trigger();
    EXPECT_EQ(page(0).message, c.stored);
    EXPECT_EQ(messageEdit()->toPlainText(), typed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedColonTest,
    ::testing::Values(
        TypedColonCase{"colonEndsALine", {"He said:", "hello"}, "He said&#58;::hello", "01>He said:::hello"},
        TypedColonCase{"colonStartsALine", {"a", ":start"}, "a::&#58;start", "01>a:::start"},
        TypedColonCase{"doubledInALine", {"std::string"}, "std&#58;&#58;string", "01>std::string"},
        TypedColonCase{"tripled", {"a:::b"}, "a&#58;&#58;&#58;b", "01>a:::b"},
        TypedColonCase{"endsTheMessage", {"end:"}, "end:", "01>end:"},
        TypedColonCase{"besideATag", {"<b>Time:</b>", ":)"}, "<b>Time:</b>::&#58;)", "01><b>Time:</b>:::)"},
        TypedColonCase{"accentAndDash", {"Caf\u00E9 \u2014 ok"}, "Caf&#233; &#8212; ok", "01>Caf\u00E9 \u2014 ok"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldEditingTest, TheFirstCharacterKeptAsAReferenceIsNotedOnceInTheStatusBar)
{
    open();
    window->showPage(0);
    Type(messageEdit(), QStringLiteral("\u301C"));  // the wave dash is stored as ～
    EXPECT_EQ(page(0).message, "\x81\x60");
    EXPECT_EQ(window->statusBar()->currentMessage(), QString());
    Type(linkTextEdit(0), QStringLiteral("Caf\u00E9"));
    EXPECT_EQ(window->statusBar()->currentMessage(),
              QStringLiteral("\u300C\u00E9\u300D\u306F Shift_JIS \u306B\u306A\u3044\u305F\u3081\u53C2\u7167 (&#233;) \u3068\u3057\u3066\u4FDD\u5B58\u3055\u308C\u307E\u3059"));
    window->statusBar()->clearMessage();
    Type(titleEdit(), QStringLiteral("\u00FC"));
    EXPECT_EQ(window->statusBar()->currentMessage(), QString()) << "once a window";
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
    window->showPage(4);
    window->showPage(0);
    QTest::keyClicks(linkTextEdit(2), "z");  // a change elsewhere, so that Save writes
    linkTextEdit(2)->clear();
    action("saveAction")->trigger();
    EXPECT_EQ(readBytes(file), before);

    // A field the author edits is encoded afresh.
    QTest::keyClicks(linkTextEdit(0), "!");
    EXPECT_EQ(page(0).links[0].text, "l\xFA\x5C!");
}

// Messages and texts as older files and other programs wrote them: every page
// shown, nothing typed, Save gives the file back byte for byte.
TEST_F(FieldEditingTest, FieldsShownAndLeftAloneKeepTheirBytesWhateverTheirColonsAndReferences)
{
    const std::string texts[] = {
        "He said:::hello",                // an older colon after a line break
        "a::::b:::::c",                   // line breaks and colons in runs
        "x&#58;y &#58;&#58; :&#58;",      // references the writer would not write
        "Caf&#233; &#12354; &#0233;",     // an accent, a typed reference for あ, one with a zero
        "\xED\x40\x81\x60&#12316;",   // an NEC twin, ～, and 〜 as earlier versions stored it
        "std::string :x:",                // a line break inside a word, as older versions stored "::"
    };
    Story story;
    story.title = "Caf&#233;:::";
    for (std::size_t p = 0; p < std::size(texts); ++p) {
        story.pages[p].message = texts[p];
        story.pages[p].links[p % 5].text = texts[p];
    }
    const std::string file = writeStory(QStringLiteral("old.qor"), story);
    const std::string before = readBytes(file);
    open({QString::fromStdString(file)});
    for (int p = 0; p < static_cast<int>(std::size(texts)); ++p)
        window->showPage(p);
    window->showPage(0);
    EXPECT_FALSE(window->document().isModified()) << "showing changes nothing";
    QTest::keyClicks(linkTextEdit(4), "z");  // a change elsewhere, so that Save writes
    linkTextEdit(4)->clear();
    action("saveAction")->trigger();
    EXPECT_EQ(readBytes(file), before);
}

} // namespace
} // namespace qor::testing
