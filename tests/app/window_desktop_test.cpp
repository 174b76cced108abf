// The window on a desktop: drop-downs of eight rows, Qt's own dialogs in
// Japanese, save dialogs that start at the story, load failures that say why,
// the remembered link style, the keys and the help menu.
#include <cstdio>

#include <QApplication>
#include <QFile>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include "app/file_names.h"
#include "app/qt_interaction.h"
#include "app/window_language.h"
#include "app/story_check_dialog.h"
#include "map/story_map_window.h"
#include "version.h"
#include "window_fixture.h"

namespace qor::testing {
namespace {

using WindowDesktopTest = WindowTest;

// A two-page story with a title, written to files by several tests.
Story TwoPageStory()
{
    Story story;
    story.title = "two";
    story.pages[0].message = "first";
    story.pages[1].message = "second";
    return story;
}

TEST_F(WindowDesktopTest, DropDownsOpenAsEightRowsNotAScreenfulOfNinetyNine)
{
    open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The link boxes of links 0 and 4 and the timer's box each list a target for every page.
    for (QComboBox* box : {linkTargetBox(0), linkTargetBox(4), timerTargetBox()}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->showPopup();
        QAbstractItemView* view = box->view();
        ASSERT_TRUE(view->isVisible());
        const int rowHeight = view->sizeHintForRow(0);
        ASSERT_GT(rowHeight, 0);
        // The viewport height divided by one row's height counts the rows shown at once, which
        // must be eight however many pages there are.
        EXPECT_EQ(view->viewport()->height() / rowHeight, 8);
        box->hidePopup();
    }
}

// Runs `inspect` on the modal dialog once it is shown, then closes it.
void InspectModalDialog(const std::function<void(QFileDialog*)>& inspect)
{
    // The zero-delay timer fires inside the event loop the modal dialog runs, so by then the
    // dialog is the active modal widget.
    QTimer::singleShot(0, [inspect] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no file dialog open";
            return;
        }
        inspect(dialog);
        // Rejecting the dialog makes the call that opened it return nullopt.
        dialog->reject();
    });
}

TEST_F(WindowDesktopTest, TheProgramAsksForTheDesktopsFileDialogsAndTestsGetQts)
{
    // Without a desktop that offers its own (as here), Qt's dialog opens either way.
    for (const FileDialogs dialogs : {FileDialogs::Desktop, FileDialogs::Qt}) {
        // A real QtInteraction with no parent, asking for the desktop's dialogs or for Qt's.
        QtInteraction real(nullptr, dialogs);
        bool qtsOwnAskedFor = false;
        InspectModalDialog(
                [&](QFileDialog* dialog) { qtsOwnAskedFor = dialog->testOption(QFileDialog::DontUseNativeDialog); });
        // The inspector rejected the dialog, so no file is returned.
        EXPECT_EQ(real.GetOpenFileName(QStringLiteral("データファイル|*.qor"), QString()), std::nullopt);
        EXPECT_EQ(qtsOwnAskedFor, dialogs == FileDialogs::Qt);
    }
}

TEST_F(WindowDesktopTest, QtFileDialogSpeaksJapaneseAndStartsAtTheStorysFile)
{
    const WindowTranslation japanese(Language::Japanese);
    // Without Qt's Japanese translation the dialog's texts below stay in English, so the test
    // fails with that reason instead.
    ASSERT_TRUE(japanese.qtLoaded()) << "Qt's Japanese translations (qt6-translations-l10n) are not installed";
    QDir(dir.path()).mkdir(QStringLiteral("stories"));
    // The story lies in a subfolder, so the dialog's folder shows it starts at the story and not
    // at the test's folder.
    const QString story = dir.filePath(QStringLiteral("stories/tale.qor"));
    QtInteraction real;
    QString folder, name, acceptText, lookIn, title;
    InspectModalDialog([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        folder = dialog->directory().absolutePath();
        name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        acceptText = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->text();
        lookIn = dialog->findChild<QLabel*>(QStringLiteral("lookInLabel"))->text();
    });
    // The arguments are the filter, the default suffix, the preset file and the dialog's title.
    EXPECT_EQ(real.GetSaveFileName(QStringLiteral("データファイル(*.qor)|*.qor"), QStringLiteral("qor"), story,
                                   QStringLiteral("HTML書き出し")),
              std::nullopt);

    EXPECT_EQ(title, "HTML書き出し") << "titled by the command it saves for";
    EXPECT_EQ(folder, dir.filePath(QStringLiteral("stories")));
    EXPECT_EQ(name, "tale.qor");
    // The Save button's text comes from Qt's translation.
    EXPECT_EQ(acceptText, "保存(&S)");
    EXPECT_FALSE(lookIn.contains(QLatin1String("Look in"))) << lookIn.toStdString();
}

TEST_F(WindowDesktopTest, SaveDialogsOfferTheStorysFileOrAVisibleName)
{
    struct Case {
        const char* title;
        const char* preset;
    };
    // Each title is typed, Save As is cancelled, and the preset it offered is checked.
    const Case cases[] = {
        {"", "無題.qor"},     // never ".qor", a hidden name
        {"  ", "無題.qor"},
        {"旅", "旅.qor"},
        {"a/b", "a_b.qor"},  // a title is no path
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // A fresh interaction for each case, so kinds() holds only that case's calls.
        interaction = ScriptedInteraction();
        open();
        titleEdit()->setText(QString::fromUtf8(c.title));
        interaction.fileAnswers.push_back(std::nullopt);
        action("saveAsAction")->trigger();
        ASSERT_EQ(interaction.kinds(), std::vector<std::string>{"save"});
        EXPECT_EQ(interaction.calls[0].preset, QString::fromUtf8(c.preset));
    }

    // The close question's save starts at the opened file too.
    interaction = ScriptedInteraction();
    const std::string file = writeStory(QStringLiteral("opened.qor"), TwoPageStory());
    open({QString::fromStdString(file)});
    titleEdit()->setText(QStringLiteral("changed"));
    interaction.yesNoCancelAnswers.push_back(Interaction::Answer::Yes);
    interaction.fileAnswers.push_back(std::nullopt);
    EXPECT_FALSE(window->close()) << "a cancelled save keeps the window";
    ASSERT_EQ(interaction.kinds(), (std::vector<std::string>{"yesnocancel", "save"}));
    EXPECT_EQ(interaction.calls[1].preset, QString::fromStdString(file));
}

TEST_F(WindowDesktopTest, LoadFailureNamesTheFileAndTheReadersReason)
{
    std::string badBytes = WriteStory(TwoPageStory());
    // rfind finds the last ",1\r\n" in the written file, so only that one field is replaced.
    badBytes.replace(badBytes.rfind(",1\r\n"), 4, ",x\r\n");  // last page's timer target is no number
    const std::string bad = writeBytes(QStringLiteral("bad.qor"), badBytes);
    const std::string missing = path(QStringLiteral("missing.qor"));
    const struct {
        std::string file;
        QString where;
        QString reason;
    } cases[] = {
        {bad, QStringLiteral("100 行目 13 番目の項目 (99 ページのタイマーの行き先): "), QStringLiteral("「x」は数ではありません")},
        {missing, QString(), QStringLiteral("ファイルを読めません: No such file or directory")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        interaction = ScriptedInteraction();
        const bool damaged = !c.where.isEmpty();
        if (damaged)
            interaction.choiceAnswers.push_back(1);  // "閉じる"
        open({QString::fromStdString(c.file)});
        // A damaged file comes with the offer to repair it; a missing one has nothing to repair.
        ASSERT_EQ(interaction.kinds(), std::vector<std::string>{damaged ? "choice" : "message"});
        QStringList lines = interaction.calls[0].text.split(QLatin1Char('\n'));
        if (damaged) {
            EXPECT_EQ(interaction.calls[0].suffix, "修復して開く|閉じる");
            // A preset of "1" makes the second button the default.
            EXPECT_EQ(interaction.calls[0].preset, "1") << "Return changes nothing";
            // The choice text goes on after these lines, so only the first three are compared.
            lines = lines.mid(0, 3);
        }
        // Each message starts with the same line, then the file name, then where and why the
        // reading failed.
        ASSERT_EQ(lines.size(), 3) << interaction.calls[0].text.toStdString();
        EXPECT_EQ(lines[0], "ファイルの読込に失敗しました。");
        EXPECT_EQ(lines[1], QString::fromStdString(c.file));
        EXPECT_EQ(lines[2], c.where + c.reason);
    }
}

TEST_F(WindowDesktopTest, LinkStyleSurvivesARestart)
{
    open();
    // With no saved setting, the window starts on the vertical style.
    EXPECT_EQ(window->linkStyle(), LinkStyle::Vertical);
    // The clicked style is written to the settings and read by the next window.
    linkStyleButton(2)->click();
    window.reset();
    open();
    EXPECT_TRUE(linkStyleButton(2)->isChecked());
    linkStyleButton(1)->click();
    window.reset();
    open();
    EXPECT_TRUE(linkStyleButton(1)->isChecked());

    // A value no button has falls back to the first style.
    window.reset();
    // 7 is written straight into the settings file the window reads.
    QSettings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat).setValue("linkStyle", 7);
    open();
    EXPECT_TRUE(linkStyleButton(0)->isChecked());
}

TEST_F(WindowDesktopTest, KeysRunTheirCommandsWithoutTakingTheEditBoxesKeys)
{
    const std::string file = writeStory(QStringLiteral("keys.qor"), TwoPageStory());
    open({QString::fromStdString(file)});
    window->show();
    // The key commands only reach an active window.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->showPage(0);

    // Ctrl+PageDown in the message box goes to the next page instead of moving the box's cursor.
    QTest::keyClick(messageEdit(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(window->currentPage(), 1);
    EXPECT_EQ(pageList()->currentRow(), 1) << "the page list follows, as when the entry is chosen";
    EXPECT_EQ(messageEdit()->toPlainText(), "second");
    linkTextEdit(0)->setFocus();
    // The link text box also passes Ctrl+PageUp to the window.
    QTest::keyClick(linkTextEdit(0), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(window->currentPage(), 0);
    QTest::keyClick(messageEdit(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(window->currentPage(), 0) << "no page before the first";
    // 98 is the last page's index, so there is no next page.
    window->showPage(98);
    QTest::keyClick(messageEdit(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(window->currentPage(), 98) << "no page after the last";

    // F5 hands an index.htm to the opener.
    QTest::keyClick(messageEdit(), Qt::Key_F5);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_TRUE(QString::fromStdString(opener.opened[0]).endsWith(QLatin1String("index.htm")));
    QTest::keyClick(messageEdit(), Qt::Key_F7);
    ASSERT_NE(window->findChild<StoryCheckDialog*>(), nullptr);
    EXPECT_TRUE(window->findChild<StoryCheckDialog*>()->isVisible());
    // The check dialog may have become active, so the main window is made active again before F8.
    QApplication::setActiveWindow(window.get());
    QTest::keyClick(messageEdit(), Qt::Key_F8);
    ASSERT_NE(window->findChild<StoryMapWindow*>(), nullptr);
    EXPECT_TRUE(window->findChild<StoryMapWindow*>()->isVisible());
    // The second F8 hides the map again.
    QTest::keyClick(messageEdit(), Qt::Key_F8);  // the map's focus would take the keys below
    EXPECT_FALSE(window->findChild<StoryMapWindow*>()->isVisible());

    // Plain PgDown stays the message box's own key.
    window->showPage(0);
    QTest::keyClick(messageEdit(), Qt::Key_PageDown);
    EXPECT_EQ(window->currentPage(), 0);
}

TEST_F(WindowDesktopTest, HelpMenuShowsTheVersionAndOpensTheShippedHelpPage)
{
    open();
    action("aboutAction")->trigger();
    ASSERT_EQ(interaction.kinds(), std::vector<std::string>{"message"});
    // The about message must name the program's version, Qt, the other libraries and their
    // licences.
    const std::vector<std::string> parts = {std::string(ProgramVersion), "Qt", "LGPL", "Graphviz", "nlohmann-json", "MIT"};
    for (const std::string& part : parts)
        EXPECT_TRUE(interaction.calls[0].text.contains(QString::fromStdString(part))) << part;

    // No page beside the program: said so, nothing opened.
    action("helpAction")->trigger();
    EXPECT_EQ(interaction.kinds(), (std::vector<std::string>{"message", "message"}));
    EXPECT_TRUE(opener.opened.empty());

    // Once help.html is written, the same command opens it.
    writeBytes(QStringLiteral("help.html"), "<p>help</p>");
    action("helpAction")->trigger();
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], path(QStringLiteral("help.html")));

    // An opener that fails says why.
    opener.fail = true;
    opener.failReason = "xdg-open: no method available";
    action("helpAction")->trigger();
    EXPECT_EQ(interaction.calls.back().text,
              QStringLiteral("ヘルプのページを開けませんでした。\nxdg-open: no method available\n")
                      + QString::fromStdString(path(QStringLiteral("help.html"))));
}

TEST_F(WindowDesktopTest, StoryWhoseNameIsNoUtf8OpensAndSavesUnderItsOwnBytes)
{
    // "物語.qor" in Shift_JIS, as an old archive unpacks it.
    const std::string bytes = path(QStringLiteral("x")).substr(0, path(QStringLiteral("x")).size() - 1)
                              + "\x95\xa8\x8c\xea.qor";
    WriteFile(bytes, WriteStory(TwoPageStory()), InPlace);
    // FileNameText gives a QString that FileNameBytes maps back to the same bytes, as the
    // FileNames test below checks.
    const QString name = FileNameText(bytes);

    open({name});
    // The streamed calls[0] is only read when the check fails, and then calls is not empty.
    EXPECT_TRUE(interaction.calls.empty()) << interaction.calls[0].text.toStdString();
    EXPECT_EQ(window->document().fileName(), bytes);
    EXPECT_EQ(entries().first(), "01>first");

    open();
    // The same name, given through the open dialog, reaches the same bytes.
    interaction.fileAnswers.push_back(name);
    action("openAction")->trigger();
    EXPECT_EQ(window->document().fileName(), bytes);

    titleEdit()->setText(QStringLiteral("changed"));
    action("saveAction")->trigger();
    // The save wrote to the raw-byte name, so that file holds the new title.
    EXPECT_EQ(ReadStory(readBytes(bytes)).story->title, "changed");
    std::remove(bytes.c_str());  // QTemporaryDir cannot remove a name Qt cannot spell
}

TEST(FileNames, EveryByteSequenceComesBackAndUtf8ReadsAsItself)
{
    const struct {
        const char* name;
        std::string bytes;
        bool readsAsUtf8;
    } cases[] = {
        {"ascii and Japanese UTF-8", "/a/物語 1.qor", true},
        {"four-byte character", "\xf0\x9f\x98\x80.qor", true},
        {"Shift_JIS", "/a/\x95\xa8\x8c\xea.qor", false},
        {"Shift_JIS trail byte 0x5C", "\x95\x5c.qor", false},
        {"cut-off character at the end", "a\xe7\x89", false},
        {"overlong slash", "\xc0\xaf", false},
        {"encoded surrogate", "\xed\xa0\x80", false},
        {"past U+10FFFF", "\xf4\x90\x80\x80", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = FileNameText(c.bytes);
        // Every byte sequence must come back unchanged from its text.
        EXPECT_EQ(FileNameBytes(text), c.bytes);
        if (c.readsAsUtf8)
            EXPECT_EQ(text, QString::fromStdString(c.bytes));
        else
            EXPECT_FALSE(text.contains(QChar::ReplacementCharacter));
    }
}

TEST(FileNames, BidirectionalControlsShowAsTheirCodes)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("/s/photo\u202Egnp.qor"), QStringLiteral("/s/photo[U+202E]gnp.qor")},
        {QStringLiteral("\u200E\u200F\u061C\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069"),
         QStringLiteral("[U+200E][U+200F][U+61C][U+202A][U+202B][U+202C][U+202D][U+2066][U+2067][U+2068][U+2069]")},
        {QStringLiteral("/s/物語 \u200D\u00E9.qor"), QStringLiteral("/s/物語 \u200D\u00E9.qor")},  // no control: as it is
    };
    // Only bidirectional controls become "[U+...]" codes, in hex without leading zeros; a
    // zero-width joiner is kept as it is.
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(VisibleBidiControls(text), shown) << text.toStdString();
}

// A story whose file name holds U+202E: the caption, the recent list and
// the message boxes show the control as its code, never reversing what follows.
TEST_F(WindowDesktopTest, AFileNameWithABidirectionalControlShowsItAsItsCode)
{
    // The file is created with the control character in its real name.
    const std::string story = writeStory(QStringLiteral("photo\u202Egnp.qor"), TwoPageStory());
    const QString shown = dir.filePath(QStringLiteral("photo[U+202E]gnp.qor"));
    open({QString::fromStdString(story)});
    // The caption gives the program's name, the path with the control shown as its code, a status
    // marker and Qt's [*] placeholder.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("QOR Maker - ") + shown + QStringLiteral("[編集中][*]"));
    QMenu* recent = menu("recentFilesMenu");
    // Emitting aboutToShow fills the recent menu the way opening it would.
    emit recent->aboutToShow();
    EXPECT_EQ(recent->actions().first()->text(), QStringLiteral("&1 ") + shown);

    QtInteraction real;
    QString boxText;
    // Reads the box's text once the modal box is shown, then accepts it so ShowError returns.
    QTimer::singleShot(0, [&boxText] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        boxText = box->text();
        box->accept();
    });
    // ShowError is given the raw name; the box itself shows the control as its code.
    real.ShowError(QString::fromStdString(story) + QStringLiteral(" を作成できません"));
    EXPECT_EQ(boxText, shown + QStringLiteral(" を作成できません"));
}

} // namespace
} // namespace qor::testing
