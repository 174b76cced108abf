// New, Open, Save, Save as, the close query, start-up with a command-line
// story, and the preview and export of the story in memory.
#include <functional>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QPushButton>
#include <QTest>

#include <unistd.h>
#include <utime.h>

#include "app/number_stepper.h"
#include "editor/file_browser_panel.h"
#include "window_fixture.h"

namespace qor::testing {
namespace {

using Answer = Interaction::Answer;

// The question that New, Open and closing ask when there are unsaved changes.
const QString CloseQuestion = QStringLiteral("ファイルが保存されていません\n保存しますか？");
// The first line of every read-failure message; checks compare only this prefix.
const QString ReadFailure = QStringLiteral("ファイルの読込に失敗しました。\n");

// The editor shows "::" in a message as a line break. Link target 3 and timer target 5 appear as
// box indexes 2 and 4, and page 3 has text so that pages other than page 1 can be checked too.
Story SampleStory()
{
    Story story;
    story.title = "sample";
    story.width = 640;
    story.height = 480;
    story.pages[0].message = "first::page";
    story.pages[0].links[0] = {"go", 3};
    story.pages[0].timerSeconds = 9;
    story.pages[0].timerTarget = 5;
    story.pages[2].message = "third";
    return story;
}

class DocumentCommandsTest : public WindowTest {
protected:
    // Types "edit" at the start of page 1's message, so "first::page" becomes "editfirst::page".
    void typeInMemo() { QTest::keyClicks(messageEdit(), "edit"); }
    // As the desktop shows it: Qt's changed mark "[*]" is no part of the caption.
    QString caption() const { return window->windowTitle().remove(QStringLiteral("[*]")); }
};

TEST_F(DocumentCommandsTest, StartUpShowsTheEmptyStoryAndRegistersTheFileType)
{
    open();
    EXPECT_EQ(caption(), "QOR Maker - NewFile.qor[編集中]");
    // The page list has one entry per page, each showing its number and message.
    EXPECT_EQ(entries().size(), 99);
    EXPECT_EQ(entries().first(), "01>");
    EXPECT_EQ(entries().last(), "99>");
    EXPECT_FALSE(window->document().isModified());
    EXPECT_EQ(registrar.registered, std::vector<std::string>{".qor"});
    EXPECT_TRUE(window->acceptDrops());
    EXPECT_TRUE(interaction.calls.empty());
}

// New and Open with changes ask what closing asks: はい saves (the default, so
// Return never discards), いいえ throws the changes away, キャンセル stops.
TEST_F(DocumentCommandsTest, NewAndOpenWithChangesAskToSaveAndNoSingleKeyDiscards)
{
    // answer is the reply to the close question; proceeds says whether New or Open goes on after
    // it; saved says whether the changes reach saved.qor.
    struct Case {
        const char* name;
        bool modified;
        bool isNew;
        std::optional<Answer> answer;  // nullopt: no question expected
        std::optional<QString> saveAs;  // the save dialog's answer after はい
        bool proceeds;
        bool saved;
    };
    const QString saved = QStringLiteral("saved.qor");
    const Case cases[] = {
        {"new, unchanged", false, true, std::nullopt, std::nullopt, true, false},
        {"new, changed, yes saves first", true, true, Answer::Yes, saved, true, true},
        {"new, changed, yes and a cancelled dialog stops", true, true, Answer::Yes, std::nullopt, false, false},
        {"new, changed, no discards", true, true, Answer::No, std::nullopt, true, false},
        {"new, changed, cancel", true, true, Answer::Cancel, std::nullopt, false, false},
        {"open, unchanged", false, false, std::nullopt, std::nullopt, true, false},
        {"open, changed, yes saves first", true, false, Answer::Yes, saved, true, true},
        {"open, changed, no discards", true, false, Answer::No, std::nullopt, true, false},
        {"open, changed, cancel", true, false, Answer::Cancel, std::nullopt, false, false},
    };
    // The story to open is written once and shared by every case.
    const std::string sample = writeStory(QStringLiteral("sample.qor"), SampleStory());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed so that its presence reflects only the current case.
        QFile::remove(QString::fromStdString(path(saved)));
        // Each case starts with no recorded calls and no leftover answers.
        interaction = ScriptedInteraction();
        open();
        if (c.modified)
            typeInMemo();
        if (c.answer)
            interaction.yesNoCancelAnswers.push_back(*c.answer);
        // After はい, the save dialog comes before anything else; a nullopt answer cancels that
        // dialog.
        if (c.answer == Answer::Yes)
            interaction.fileAnswers.push_back(c.saveAs ? std::optional(QString::fromStdString(path(*c.saveAs)))
                                                       : std::nullopt);
        // Open's own file dialog comes only when the command goes on, after any save dialog.
        if (!c.isNew && c.proceeds)
            interaction.fileAnswers.push_back(QString::fromStdString(sample));
        (c.isNew ? action("newAction") : action("openAction"))->trigger();

        if (c.answer) {
            ASSERT_FALSE(interaction.calls.empty());
            EXPECT_EQ(interaction.calls[0].kind, "yesnocancel");
            EXPECT_EQ(interaction.calls[0].text, CloseQuestion);
        } else {
            // With no changes, no yes/no/cancel question may come first.
            EXPECT_TRUE(interaction.calls.empty() || interaction.calls[0].kind != "yesnocancel");
        }
        EXPECT_EQ(QFile::exists(QString::fromStdString(path(saved))), c.saved);
        if (c.saved) {
            EXPECT_NE(readBytes(path(saved)).find("edit"), std::string::npos);
        }
        if (!c.proceeds) {
            EXPECT_TRUE(window->document().isModified());
            EXPECT_EQ(entries().first(), "01>edit");
        } else if (c.isNew) {
            EXPECT_FALSE(window->document().isModified());
            EXPECT_EQ(entries().first(), "01>");
        } else {
            // The open dialog is the last call, with the story file filter.
            EXPECT_EQ(interaction.calls.back().text, "データファイル|*.qor");
            EXPECT_EQ(window->document().fileName(), sample);
            EXPECT_EQ(entries().first(), "01>first::page");
        }
        // A leftover answer would mean a question that was expected but never asked.
        EXPECT_TRUE(interaction.allAnswersUsed());
    }
}

// Every save dialog of the window asks before it replaces a file; いいえ goes
// back to the dialog, and the file stays as it was.
TEST_F(DocumentCommandsTest, SaveDialogsAskBeforeReplacingAFile)
{
    struct Case {
        const char* name;
        const char* action;
        const char* existing;
        const char* title;
    };
    const Case cases[] = {
        {"save as onto another story", "saveAsAction", "other.qor", "名前を付けて保存"},
        {"export onto an index page", "exportAction", "index.htm", "HTML書き出し"},
        {"publish onto a file", "publishPlayerFileAction", "game.html", "1ファイルのゲームとして書き出し"},
        {"publish a ZIP onto a file", "publishZipAction", "game.zip", "ZIPで書き出し"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        interaction = ScriptedInteraction();
        open();
        typeInMemo();
        const QString existing = QString::fromStdString(writeBytes(QString::fromUtf8(c.existing), "kept"));
        const QString fresh = QString::fromStdString(path(QStringLiteral("fresh-") + QString::fromUtf8(c.existing)));
        QFile::remove(fresh);
        // The first answer names the existing file; after いいえ to the replace question, the dialog
        // is answered with a fresh name.
        interaction.fileAnswers = {existing, fresh};
        interaction.replaceAnswers.push_back(false);
        // Only the publish commands show a report; for the others this answer goes unused.
        interaction.choiceAnswers.push_back(-1);  // the publish's report, closed
        action(c.action)->trigger();
        // The expected order is save dialog, replace question, save dialog again.
        ASSERT_GE(interaction.calls.size(), 3u);
        EXPECT_EQ(interaction.calls[0].kind, "save");
        EXPECT_EQ(interaction.calls[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(interaction.calls[1].kind, "replace");
        EXPECT_EQ(interaction.calls[1].text, existing + QStringLiteral(" は既にあります。置き換えますか?"));
        EXPECT_EQ(interaction.calls[2].kind, "save");
        EXPECT_EQ(interaction.calls[2].preset, existing) << "back in the dialog at the same name";
        // The declined file keeps its bytes, while the fresh name is written.
        EXPECT_EQ(readBytes(existing.toStdString()), "kept");
        EXPECT_TRUE(QFile::exists(fresh));
        interaction.choiceAnswers.clear();
    }
}

// Twee, a picture of the map, pages or a game written over the open story's
// file would replace the story: each writer but the story's own save refuses
// it (by its name, a link or a second name), says so and asks again.
TEST_F(DocumentCommandsTest, EveryWriterButSaveRefusesTheOpenStorysFile)
{
    const std::string story = writeStory(QStringLiteral("s.qor"), SampleStory());
    const std::string bytes = readBytes(story);
    // Both a symbolic link and a hard link reach the same file as s.qor; each writer must refuse
    // them as it refuses s.qor itself.
    ASSERT_EQ(::symlink("s.qor", path(QStringLiteral("link.html")).c_str()), 0);
    ASSERT_EQ(::link(story.c_str(), path(QStringLiteral("second.twee")).c_str()), 0);
    const struct {
        const char* action;  // or the map's button
        const char* name;    // of the story's file as the dialog answers it
    } cases[] = {
        {"exportTweeAction", "s.qor"},          {"exportTweeAction", "second.twee"},
        {"mapSaveImageButton", "s.qor"},        {"exportAction", "s.qor"},
        {"publishPlayerFileAction", "link.html"}, {"publishZipAction", "s.qor"},
    };
    // The window is shown and the map opened so that the map's save-image button exists.
    open({QString::fromStdString(story)});
    window->show();
    action("storyMapAction")->trigger();
    auto* saveImage = child<QPushButton>(QStringLiteral("mapSaveImageButton"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " onto " + c.name);
        interaction = ScriptedInteraction();
        const QString chosen = QString::fromStdString(path(QString::fromUtf8(c.name)));
        // After the refusal, the dialog opens again and is cancelled by the nullopt answer.
        interaction.fileAnswers = {chosen, std::nullopt};
        if (std::string(c.action) == "mapSaveImageButton")
            saveImage->click();
        else
            action(c.action)->trigger();
        // The expected calls are dialog, error, and dialog again at the same name; nothing is
        // written.
        ASSERT_EQ(interaction.kinds(), (std::vector<std::string>{"save", "error", "save"}));
        EXPECT_EQ(interaction.calls[1].text.toStdString(),
                  "ファイル " + chosen.toStdString() + " はストーリーファイルなので上書きできません.");
        EXPECT_EQ(interaction.calls[2].preset, chosen) << "back in the dialog at the same name";
        EXPECT_EQ(readBytes(story), bytes);
        // A refused write leaves the story unmodified.
        EXPECT_FALSE(window->document().isModified());
    }
    // Save as onto the story's own file is the story itself: written, with no question.
    interaction = ScriptedInteraction();
    interaction.fileAnswers = {QString::fromStdString(story)};
    action("saveAsAction")->trigger();
    // No error and no replace question; the bytes stay the same because there were no changes to
    // write.
    EXPECT_EQ(interaction.kinds(), (std::vector<std::string>{"save"}));
    EXPECT_EQ(readBytes(story), bytes);
}

// Another program (another window, qor replace) writes the file while the
// window has changes: Save asks before it writes over that, and every
// answer keeps what the author would lose.
TEST_F(DocumentCommandsTest, SaveAsksBeforeWritingOverAnotherProgramsChange)
{
    const std::string file = writeStory(QStringLiteral("shared.qor"), SampleStory());
    Story theirs = SampleStory();
    theirs.pages[2].message = "written by another program";
    // theirs differs from the sample only in page 3's message.
    const std::string theirBytes = WriteStory(theirs);
    const struct {
        const char* name;
        int answer;  // the button clicked, -1 for none (Escape)
        bool written;
        const char* message;  // of page 1 afterwards
        bool modified;
    } cases[] = {
        {"上書き保存 writes the window's story", 0, true, "edit" "first::page", false},
        {"読み込み直す reads the file, one step undo takes back", 1, false, "first::page", false},
        {"キャンセル writes nothing", 2, false, "edit" "first::page", true},
        {"Escape writes nothing", -1, false, "edit" "first::page", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The shared file is restored each case, because the first case writes over it.
        writeStory(QStringLiteral("shared.qor"), SampleStory());
        interaction = ScriptedInteraction();
        open({QString::fromStdString(file)});
        typeInMemo();
        // The file is changed after the window has read it, as another program would do.
        writeBytes(QStringLiteral("shared.qor"), theirBytes);
        interaction.choiceAnswers.push_back(c.answer);
        action("saveAction")->trigger();
        ASSERT_EQ(interaction.kinds(), (std::vector<std::string>{"choice"}));
        EXPECT_EQ(interaction.calls[0].text, QStringLiteral("ファイルはほかのプログラムで変更されています\n")
                                                 + QString::fromStdString(file));
        EXPECT_EQ(interaction.calls[0].suffix, QStringLiteral("上書き保存|読み込み直す|キャンセル"));
        // The preset is the index of the default button, キャンセル.
        EXPECT_EQ(interaction.calls[0].preset, QStringLiteral("2")) << "キャンセル is the default";
        // The file keeps the other program's bytes unless the answer was 上書き保存.
        EXPECT_EQ(readBytes(file) == theirBytes, !c.written);
        EXPECT_EQ(page(0).message, c.message);
        EXPECT_EQ(window->document().isModified(), c.modified);
        // After 読み込み直す, one undo brings back the author's unsaved text and the changed state.
        if (c.answer == 1) {
            EXPECT_EQ(page(2).message, "written by another program");
            action("undoAction")->trigger();
            EXPECT_EQ(page(0).message, "edit" "first::page") << "the author's text comes back";
            EXPECT_TRUE(window->document().isModified());
        }
    }

    // Without another program's change, and after a touch that changed no byte, Save asks nothing.
    interaction = ScriptedInteraction();
    open({QString::fromStdString(file)});
    typeInMemo();
    // utime only sets the file's time; the bytes stay the same, and Save still asks nothing.
    ASSERT_EQ(::utime(file.c_str(), nullptr), 0);
    action("saveAction")->trigger();
    EXPECT_TRUE(interaction.calls.empty());
    typeInMemo();
    action("saveAction")->trigger();
    EXPECT_TRUE(interaction.calls.empty()) << "its own save is no other program's";

    // Save as onto the story's own file is a save of it: the same question.
    writeBytes(QStringLiteral("shared.qor"), theirBytes);
    typeInMemo();
    interaction.fileAnswers = {QString::fromStdString(file)};
    interaction.choiceAnswers = {2};
    action("saveAsAction")->trigger();
    EXPECT_EQ(interaction.kinds(), (std::vector<std::string>{"save", "choice"}));
    EXPECT_EQ(readBytes(file), theirBytes);
}

// The window watches its story's file: another program's change is offered to
// be read again when the window has no changes of its own.
TEST_F(DocumentCommandsTest, AChangeByAnotherProgramIsOfferedWhenTheWindowHasNoChanges)
{
    const std::string file = writeStory(QStringLiteral("watched.qor"), SampleStory());
    open({QString::fromStdString(file)});
    // Opening a file starts watching it.
    EXPECT_EQ(interaction.watchedFile, QString::fromStdString(file));
    Story theirs = SampleStory();

    // Its own save is no change.
    typeInMemo();
    action("saveAction")->trigger();
    // fileChanged stands for the watcher's signal; after the window's own save, nothing is asked.
    interaction.fileChanged();
    EXPECT_TRUE(interaction.calls.empty());

    // Declined: the same change is not offered again; the next one is.
    theirs.title = "one";
    writeStory(QStringLiteral("watched.qor"), theirs);
    interaction.yesNoAnswers = {Answer::No};
    // Two signals for one change bring only one question.
    interaction.fileChanged();
    interaction.fileChanged();
    ASSERT_EQ(interaction.kinds(), (std::vector<std::string>{"yesno"}));
    EXPECT_EQ(interaction.calls[0].text, QString::fromStdString(file)
                                                 + QStringLiteral(" はほかのプログラムで変更されました。\n読み込み直しますか?"));
    // Declining keeps the window's story.
    EXPECT_EQ(window->document().story().title, "sample");
    theirs.title = "two";
    writeStory(QStringLiteral("watched.qor"), theirs);
    interaction.yesNoAnswers = {Answer::Yes};
    interaction.fileChanged();
    // The second change brings the second question, and はい reads the file in.
    EXPECT_EQ(interaction.calls.size(), 2u);
    EXPECT_EQ(window->document().story().title, "two");
    EXPECT_FALSE(window->document().isModified());

    // With changes of its own nothing is asked now: Save asks.
    typeInMemo();
    theirs.title = "three";
    writeStory(QStringLiteral("watched.qor"), theirs);
    // With unsaved changes, the signal asks nothing; the question waits for Save.
    interaction.fileChanged();
    EXPECT_EQ(interaction.calls.size(), 2u);

    // A new story watches nothing.
    interaction.yesNoCancelAnswers = {Answer::No};
    action("newAction")->trigger();
    EXPECT_EQ(interaction.watchedFile, QString());
}

TEST_F(DocumentCommandsTest, OpenShowsPageOneOfTheStory)
{
    const std::string sample = writeStory(QStringLiteral("sample.qor"), SampleStory());
    open();
    interaction.fileAnswers.push_back(QString::fromStdString(sample));
    action("openAction")->trigger();
    EXPECT_EQ(caption(), QString::fromStdString("QOR Maker - " + sample + "[編集中]"));
    EXPECT_EQ(titleEdit()->text(), "sample");
    EXPECT_EQ(widthEdit()->text(), "640");
    EXPECT_EQ(messageEdit()->toPlainText(), "first\npage");
    EXPECT_EQ(linkTextEdit(0)->text(), "go");
    // Targets are 1-based while the box is 0-based: target 3 shows at index 2, and timer target 5
    // at index 4.
    EXPECT_EQ(linkTargetBox(0)->currentIndex(), 2);
    EXPECT_EQ(timerSecondsEdit()->text(), "9");
    EXPECT_EQ(timerTargetBox()->currentIndex(), 4);
    EXPECT_EQ(pageList()->selectedItems().size(), 0);
    EXPECT_FALSE(window->document().isModified());
    EXPECT_EQ(window->document().story(), SampleStory());
}

TEST_F(DocumentCommandsTest, SaveWithNoChangeDoesNothing)
{
    // The case runs once with a new story and once with an opened file; an unchanged story is
    // never written, so the removed file stays gone.
    for (bool saved : {false, true}) {
        const std::string file = writeStory(QStringLiteral("kept.qor"), SampleStory());
        open(saved ? QStringList{QString::fromStdString(file)} : QStringList{});
        QFile::remove(QString::fromStdString(file));
        action("saveAction")->trigger();
        EXPECT_TRUE(interaction.calls.empty());
        EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
    }
}

TEST_F(DocumentCommandsTest, SaveOnANeverSavedStoryAsksForANameFromTheTitle)
{
    open();
    titleEdit()->setText(QStringLiteral("abc"));
    const std::string chosen = path(QStringLiteral("chosen.qor"));
    interaction.fileAnswers.push_back(QString::fromStdString(chosen));
    action("saveAction")->trigger();
    ASSERT_EQ(interaction.calls.size(), 1u);
    EXPECT_EQ(interaction.calls[0].kind, "save");
    EXPECT_EQ(interaction.calls[0].text, "データファイル(*.qor)|*.qor");
    EXPECT_EQ(interaction.calls[0].suffix, "qor");
    // The dialog's name comes from the title typed before saving.
    EXPECT_EQ(interaction.calls[0].preset, "abc.qor");
    EXPECT_EQ(window->document().fileName(), chosen);
    EXPECT_EQ(caption(), QString::fromStdString("QOR Maker - " + chosen + "[編集中]"));
    EXPECT_FALSE(window->document().isModified());
    EXPECT_EQ(ReadStory(readBytes(chosen)).story->title, "abc");

    // Saved under a name: Save writes there without a dialog.
    typeInMemo();
    action("saveAction")->trigger();
    // Still one call: the named file is written with no second dialog.
    EXPECT_EQ(interaction.calls.size(), 1u);
    EXPECT_EQ(ReadStory(readBytes(chosen)).story->pages[0].message, "edit");
}

TEST_F(DocumentCommandsTest, CancelledSaveAsKeepsTheFileName)
{
    open();
    titleEdit()->setText(QStringLiteral("abc"));
    interaction.fileAnswers.push_back(std::nullopt);
    action("saveAsAction")->trigger();
    // The cancelled dialog leaves the name at NewFile.qor and the story changed.
    EXPECT_EQ(window->document().fileName(), "NewFile.qor");
    EXPECT_EQ(caption(), "QOR Maker - NewFile.qor[編集中]");
    EXPECT_TRUE(window->document().isModified());

    // The next Save asks again instead of writing a file nobody chose.
    interaction.fileAnswers.push_back(std::nullopt);
    action("saveAction")->trigger();
    EXPECT_EQ(interaction.kinds(), (std::vector<std::string>{"save", "save"}));
}

TEST_F(DocumentCommandsTest, SaveAsOnAnOpenedStoryLeavesTheOpenedFileAlone)
{
    const std::string original = writeStory(QStringLiteral("original.qor"), SampleStory());
    const std::string before = readBytes(original);
    open({QString::fromStdString(original)});
    typeInMemo();
    const std::string copy = path(QStringLiteral("copy.qor"));
    interaction.fileAnswers.push_back(QString::fromStdString(copy));
    action("saveAsAction")->trigger();
    // The dialog opens at the opened file's path, yet the write goes only to the copy.
    EXPECT_EQ(interaction.calls[0].preset, QString::fromStdString(original)) << "the dialog starts at the story's file";
    EXPECT_EQ(readBytes(original), before);
    EXPECT_EQ(window->document().fileName(), copy);
    EXPECT_EQ(ReadStory(readBytes(copy)).story->pages[0].message, "editfirst::page");
}

// What desktop editors show of the saved state: a status line, Qt's changed
// mark in the caption, and Save enabled only while there is something to save.
TEST_F(DocumentCommandsTest, SavedStateShowsInTheStatusBarTheMarkAndTheSaveCommand)
{
    open();
    auto* state = child<QLabel>(QStringLiteral("saveStateLabel"));
    // The status line after a save ends in a clock time of the form hh:mm:ss.
    const QRegularExpression savedAtATime(QStringLiteral("^保存済み  最後の保存: \\d\\d:\\d\\d:\\d\\d$"));
    struct Expect {
        const char* when;
        bool modified;
        bool savedAtATime;
    };
    // The Save command is enabled exactly when the window is marked changed.
    const auto check = [&](const Expect& e) {
        SCOPED_TRACE(e.when);
        EXPECT_EQ(window->isWindowModified(), e.modified);
        EXPECT_EQ(action("saveAction")->isEnabled(), e.modified);
        if (e.modified)
            EXPECT_TRUE(state->text().startsWith(QStringLiteral("未保存の変更があります"))) << state->text().toStdString();
        else if (e.savedAtATime)
            EXPECT_TRUE(savedAtATime.match(state->text()).hasMatch()) << state->text().toStdString();
        else
            EXPECT_EQ(state->text(), "保存済み");
    };
    check({"a new story", false, false});
    // "[*]" is the placeholder where Qt shows the changed mark.
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("[編集中][*]")));
    typeInMemo();
    check({"typed", true, false});
    interaction.fileAnswers.push_back(QString::fromStdString(path(QStringLiteral("state.qor"))));
    action("saveAsAction")->trigger();
    check({"saved", false, true});
    action("undoAction")->trigger();
    // Undoing past the save marks the story changed; redoing returns to the saved state, and the
    // save time shows again.
    check({"undone after the save", true, false});
    action("redoAction")->trigger();
    check({"redone to the saved story", false, true});
}

TEST_F(DocumentCommandsTest, FailedSaveShowsTheErrorAndKeepsTheChanges)
{
    open();
    typeInMemo();
    // A folder at the chosen path makes the write fail after the replace question has been
    // answered yes.
    QDir(dir.path()).mkdir(QStringLiteral("folder.qor"));  // a folder where the file must go
    interaction.fileAnswers.push_back(QString::fromStdString(path(QStringLiteral("folder.qor"))));
    interaction.replaceAnswers.push_back(true);
    action("saveAsAction")->trigger();
    ASSERT_EQ(interaction.kinds(), (std::vector<std::string>{"save", "replace", "error"}));
    // The error is shown and the changes stay unsaved.
    EXPECT_TRUE(interaction.calls[2].text.endsWith(QStringLiteral("を作成できません.")));
    EXPECT_TRUE(window->document().isModified());
    EXPECT_EQ(caption(), "QOR Maker - NewFile.qor[編集中]");
}

TEST_F(DocumentCommandsTest, CloseQueryAnswers)
{
    struct Case {
        const char* name;
        Answer answer;
        std::optional<QString> saveAs;  // dialog answer after Yes
        bool closes;
        bool fileWritten;
    };
    const QString target = QStringLiteral("closed.qor");
    const Case cases[] = {
        {"cancel keeps the window", Answer::Cancel, std::nullopt, false, false},
        {"no closes and loses the changes", Answer::No, std::nullopt, true, false},
        {"yes saves and closes", Answer::Yes, target, true, true},
        {"yes, then a cancelled dialog keeps the window", Answer::Yes, std::nullopt, false, false},
        {"yes, then a failed save keeps the window", Answer::Yes, QStringLiteral("folder"), false, false},
    };
    // A folder named "folder" makes the save in the last case fail.
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        interaction = ScriptedInteraction();
        QFile::remove(QString::fromStdString(path(target)));
        open();
        window->show();
        typeInMemo();
        interaction.yesNoCancelAnswers.push_back(c.answer);
        if (c.answer == Answer::Yes)
            interaction.fileAnswers.push_back(c.saveAs ? std::optional(QString::fromStdString(path(*c.saveAs)))
                                                       : std::nullopt);
        // The folder exists, so the replace question comes and is answered yes before the write
        // fails.
        if (c.saveAs == QStringLiteral("folder"))
            interaction.replaceAnswers.push_back(true);
        action("exitAction")->trigger();
        ASSERT_FALSE(interaction.calls.empty());
        EXPECT_EQ(interaction.calls[0].kind, "yesnocancel");
        EXPECT_EQ(interaction.calls[0].text, CloseQuestion);
        // A window that closes is no longer visible.
        EXPECT_EQ(window->isVisible(), !c.closes);
        // The story stays marked changed unless the save wrote it.
        EXPECT_EQ(window->document().isModified(), !c.fileWritten);
        EXPECT_EQ(QFile::exists(QString::fromStdString(path(target))), c.fileWritten);
        EXPECT_TRUE(interaction.allAnswersUsed());
    }

    // Without changes the window closes without a question.
    interaction = ScriptedInteraction();
    open();
    window->show();
    // With no changes, close() succeeds without any question.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(interaction.calls.empty());
}

TEST_F(DocumentCommandsTest, CommandLineLoadsOnlyAStoryFile)
{
    const std::string upper = writeStory(QStringLiteral("STORY.QOR"), SampleStory());
    const std::string text = writeStory(QStringLiteral("story.txt"), SampleStory());

    // The surrounding quotes are stripped from the argument, and only the first argument is read.
    open({QLatin1Char('"') + QString::fromStdString(upper) + QLatin1Char('"'), QStringLiteral("ignored.qor")});
    EXPECT_EQ(window->document().fileName(), upper) << "quotes removed, letter case kept";
    EXPECT_EQ(entries().first(), "01>first::page");
    EXPECT_FALSE(window->document().isModified());
    EXPECT_TRUE(interaction.calls.empty());

    // A file without the .qor suffix is ignored silently, leaving the new story.
    open({QString::fromStdString(text)});
    EXPECT_EQ(window->document().fileName(), "NewFile.qor");
    EXPECT_EQ(entries().first(), "01>");
    EXPECT_TRUE(interaction.calls.empty());

    // A missing .qor file brings a read-failure message instead.
    open({QString::fromStdString(path(QStringLiteral("none.qor")))});
    ASSERT_EQ(interaction.kinds(), std::vector<std::string>{"message"});
    EXPECT_TRUE(interaction.calls[0].text.startsWith(ReadFailure)) << interaction.calls[0].text.toStdString();
    EXPECT_EQ(window->document().fileName(), "NewFile.qor");
    EXPECT_EQ(entries().size(), 99) << "the empty story stays whole";
}

TEST_F(DocumentCommandsTest, FailedRegistrationIsShownAndTheStoryStillLoads)
{
    // The file-type registration fails: an error is shown, but the story still loads.
    registrar.fail = true;
    const std::string file = writeStory(QStringLiteral("after.qor"), SampleStory());
    open({QString::fromStdString(file)});
    ASSERT_EQ(interaction.kinds(), std::vector<std::string>{"error"});
    EXPECT_EQ(interaction.calls[0].text, "'' の設定に失敗しました.");
    EXPECT_EQ(window->document().fileName(), file);
    EXPECT_EQ(entries().first(), "01>first::page");
}

TEST_F(DocumentCommandsTest, FailedLoadLeavesTheStoryAsItWas)
{
    const std::string good = writeStory(QStringLiteral("good.qor"), SampleStory());
    std::string badBytes = WriteStory(SampleStory());
    // The last ",1\r\n" in the bytes is the last page's timer target.
    badBytes.replace(badBytes.rfind(",1\r\n"), 4, ",x\r\n");  // last page's timer target is no number
    std::string shortBytes = WriteStory(SampleStory());
    // The search starts before the final CRLF, so the erase cuts off the whole last line.
    shortBytes.erase(shortBytes.rfind("\r\n", shortBytes.size() - 3) + 2);  // 99 lines
    QDir(dir.path()).mkdir(QStringLiteral("dir.qor"));
    struct Bad {
        const char* name;
        std::string file;
        bool damaged;  // read, but not whole: the repair is offered (and declined here)
    };
    const Bad bads[] = {
        {"missing file", path(QStringLiteral("missing.qor")), false},
        {"bad last line", writeBytes(QStringLiteral("bad.qor"), badBytes), true},
        {"99 lines", writeBytes(QStringLiteral("short.qor"), shortBytes), true},
        {"a folder", path(QStringLiteral("dir.qor")), false},
    };
    for (const Bad& bad : bads) {
        SCOPED_TRACE(bad.name);
        interaction = ScriptedInteraction();
        open({QString::fromStdString(good)});
        // Page 3 is edited to "!third" so that a failed load can be checked against the page shown
        // and its unsaved text.
        window->showPage(2);
        QTest::keyClicks(messageEdit(), "!");
        const QStringList entriesBefore = entries();
        const Story storyBefore = window->document().story();
        const QString captionBefore = caption();

        interaction.yesNoCancelAnswers.push_back(Answer::No);
        interaction.fileAnswers.push_back(QString::fromStdString(bad.file));
        // Answer 1 declines the repair offered for a file that reads only in part; answer 0 would
        // repair it.
        if (bad.damaged)
            interaction.choiceAnswers.push_back(1);
        action("openAction")->trigger();
        // The expected calls are the close question, the open dialog, then either the repair
        // choice or the failure message.
        EXPECT_EQ(interaction.kinds(),
                  (std::vector<std::string>{"yesnocancel", "open", bad.damaged ? "choice" : "message"}));
        EXPECT_TRUE(interaction.calls.back().text.startsWith(ReadFailure + QString::fromStdString(bad.file)))
                << interaction.calls.back().text.toStdString();
        EXPECT_EQ(window->document().story(), storyBefore);
        EXPECT_EQ(entries(), entriesBefore);
        EXPECT_EQ(caption(), captionBefore);
        EXPECT_EQ(window->document().fileName(), good);
        // Neither the page shown nor its editor changes.
        EXPECT_EQ(window->currentPage(), 2);
        EXPECT_EQ(messageEdit()->toPlainText(), "!third");
        EXPECT_TRUE(window->document().isModified());
    }
}

// "修復して開く" on a table of damaged files: the story as far as it reads,
// each repair listed, shown as a changed story without a file name, so the
// damaged file is written only where the author chooses.
TEST_F(DocumentCommandsTest, ADamagedFileRepairedOpensAsAChangedUnnamedStory)
{
    const Story sample = SampleStory();
    std::string letterO = WriteStory(sample);
    letterO.replace(letterO.find(",1,"), 3, ",1O,");  // page 1, link 2 target
    std::string cut = WriteStory(sample);
    // The erase keeps everything up to the second CRLF, so only the header and page 1 remain.
    cut.erase(cut.find("\r\n", cut.find("\r\n") + 2) + 2);  // the header and page 1 only
    struct Case {
        const char* name;
        std::string bytes;
        const char* repair;
        std::function<void(Story&)> expect;
    };
    const Case cases[] = {
        {"a letter O in a number", letterO, "1 ページのリンク2の行き先: 「1O」は数ではないので 1 にしました",
         [](Story&) {}},
        {"a file cut short", cut, "3 行目から 100 行目までがないので、空のページにしました",
         [](Story& s) { for (std::size_t p = 1; p < s.pages.size(); ++p) s.pages[p] = Page{}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        interaction = ScriptedInteraction();
        const std::string file = writeBytes(QStringLiteral("damaged.qor"), c.bytes);
        // Answer 0 chooses to repair and open.
        interaction.choiceAnswers.push_back(0);  // "修復して開く"
        open({QString::fromStdString(file)});
        // After the choice, a message lists each repair.
        ASSERT_EQ(interaction.kinds(), (std::vector<std::string>{"choice", "message"}));
        EXPECT_TRUE(interaction.calls[1].text.contains(QString::fromUtf8(c.repair))) << interaction.calls[1].text.toStdString();
        Story expected = sample;
        c.expect(expected);
        EXPECT_EQ(window->document().story(), expected);
        EXPECT_TRUE(window->document().isModified());
        // The repaired story has no file name, so it cannot be saved over the damaged file without
        // a dialog.
        EXPECT_FALSE(window->document().hasFileName());
        EXPECT_EQ(caption(), "QOR Maker - NewFile.qor[編集中]");

        // Save asks for a name; the damaged file stays as it was.
        const std::string mended = path(QStringLiteral("mended.qor"));
        QFile::remove(QString::fromStdString(mended));
        interaction.fileAnswers.push_back(QString::fromStdString(mended));
        action("saveAction")->trigger();
        EXPECT_EQ(interaction.kinds().back(), "save");
        EXPECT_EQ(readBytes(file), c.bytes);
        // The new file holds exactly the repaired story, while the damaged one keeps its bytes.
        EXPECT_EQ(readBytes(mended), WriteStory(expected));
    }
}

TEST_F(DocumentCommandsTest, PreviewWritesTheTempFolderAndOpensTheIndexPage)
{
    open();
    typeInMemo();
    previewButton()->click();
    // The preview writes to a Temp folder under the fixture's folder.
    const QString temp = dir.path() + QStringLiteral("/Temp");
    // The fixture's opener records each path it is asked to open.
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(QDir::cleanPath(QString::fromStdString(opener.opened[0])), temp + QStringLiteral("/index.htm"));
    EXPECT_TRUE(QFile::exists(temp + QStringLiteral("/01.htm")));
    // Only page 1 has text here, and only 01.htm is written.
    EXPECT_FALSE(QFile::exists(temp + QStringLiteral("/02.htm")));
    EXPECT_TRUE(window->document().isModified()) << "a preview saves nothing";
    EXPECT_TRUE(interaction.calls.empty());
}

TEST_F(DocumentCommandsTest, ExportWritesBesideTheChosenIndexFile)
{
    open();
    typeInMemo();
    QDir(dir.path()).mkdir(QStringLiteral("site"));
    const QString index = dir.path() + QStringLiteral("/site/index.htm");
    interaction.fileAnswers.push_back(index);
    action("exportAction")->trigger();
    ASSERT_EQ(interaction.calls.size(), 1u);
    EXPECT_EQ(interaction.calls[0].text, "Webページ(*.htm)|*.htm");
    EXPECT_EQ(interaction.calls[0].suffix, "htm");
    // The preset name is "index", with no suffix.
    EXPECT_EQ(interaction.calls[0].preset, "index");
    EXPECT_TRUE(QFile::exists(index));
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/site/01.htm")));
    // Export opens nothing on the desktop.
    EXPECT_TRUE(opener.opened.empty());

    // A failure reaches the error box.
    interaction.fileAnswers.push_back(QStringLiteral("/dev/full"));
    interaction.replaceAnswers.push_back(true);
    action("exportAction")->trigger();
    EXPECT_EQ(interaction.kinds().back(), "error");
}

TEST_F(DocumentCommandsTest, PreviewAndExportTakeTheStorysImagesAlong)
{
    Story story;
    // The three images are one in the story's folder, one that is missing, and one outside the
    // folder.
    story.pages[0].message = "<IMG SRC=here.jpg><IMG SRC=gone.gif><IMG SRC=../up.jpg>";
    QDir(dir.path()).mkdir(QStringLiteral("story"));
    const std::string file = writeStory(QStringLiteral("story/s.qor"), story);
    const std::string jpeg = "\xFF\xD8\xFF\xE0jpeg";
    writeBytes(QStringLiteral("story/here.jpg"), jpeg);
    writeBytes(QStringLiteral("up.jpg"), jpeg);
    open({QString::fromStdString(file)});

    previewButton()->click();
    // The preview copies the image it finds without reporting the two it skips.
    EXPECT_EQ(readBytes(path(QStringLiteral("Temp/here.jpg"))), jpeg);
    EXPECT_TRUE(interaction.calls.empty()) << "the preview reports nothing";

    QDir(dir.path()).mkdir(QStringLiteral("site"));
    interaction.fileAnswers.push_back(dir.path() + QStringLiteral("/site/index.htm"));
    action("exportAction")->trigger();
    EXPECT_EQ(readBytes(path(QStringLiteral("site/here.jpg"))), jpeg);
    // Export reports each image it skipped and why.
    ASSERT_EQ(interaction.kinds(), (std::vector<std::string>{"save", "message"}));
    EXPECT_EQ(interaction.calls[1].text.toStdString(),
              "コピーしなかった画像があります:\ngone.gif: ストーリーのフォルダにありません\n"
              "../up.jpg: ストーリーのフォルダの外を指しています");
}

TEST_F(DocumentCommandsTest, PreviewThatTheDesktopCannotOpenSaysWhereThePagesAre)
{
    Story story;
    story.pages[0].message = "one";
    open({QString::fromStdString(writeStory(QStringLiteral("p.qor"), story))});
    window->showPage(0);
    // The opener fails with its own reason, which the message must repeat.
    opener.fail = true;
    opener.failReason = "xdg-open: no method available for opening";
    const QString temp = QDir::cleanPath(dir.path() + QStringLiteral("/Temp"));
    // Both the preview button and preview-from-page give the same message.
    for (const char* command : {"preview button", "previewFromPageAction"}) {
        SCOPED_TRACE(command);
        interaction.calls.clear();
        if (command == std::string("preview button"))
            previewButton()->click();
        else
            action(command)->trigger();
        ASSERT_EQ(interaction.kinds(), std::vector<std::string>{"message"});
        EXPECT_TRUE(interaction.calls[0].text.startsWith(QStringLiteral("プレビューのページを開けませんでした")));
        EXPECT_TRUE(interaction.calls[0].text.contains(QStringLiteral("\nxdg-open: no method available for opening\n")))
                << "the opener's own words";
        // The last line of the message is the folder holding the written pages.
        EXPECT_TRUE(QDir::cleanPath(interaction.calls[0].text.section(QLatin1Char('\n'), -1)) == temp)
                << interaction.calls[0].text.toStdString();
        EXPECT_TRUE(QFile::exists(temp + QStringLiteral("/01.htm"))) << "the pages are written all the same";
    }
}

// A relative story name resolves against the folder the program started in,
// not against the folder the file-browser panel moved the process to.
TEST_F(DocumentCommandsTest, RelativeCommandLineStoryIsSavedWhereItWasOpened)
{
    QDir(dir.path()).mkpath(QStringLiteral("work/stories"));
    QDir(dir.path()).mkdir(QStringLiteral("elsewhere"));
    const std::string file = writeStory(QStringLiteral("work/stories/s.qor"), SampleStory());
    // The starting folder is kept so it can be restored at the end.
    const QString started = QDir::currentPath();
    // From each starting folder, a different relative argument names the same story file.
    for (const char* folder : {"work/stories", "work"}) {
        SCOPED_TRACE(folder);
        QDir::setCurrent(dir.path() + QLatin1Char('/') + QLatin1String(folder));
        const QString argument = folder == std::string("work") ? QStringLiteral("stories/s.qor")
                                                                : QStringLiteral("s.qor");
        interaction.calls.clear();
        open({argument});
        auto* panel = window->findChild<FileBrowserPanel*>(QStringLiteral("fileBrowserPanel"));
        ASSERT_NE(panel, nullptr);
        // Showing a folder in the panel changes the process's current folder.
        panel->ShowFolder(dir.path() + QStringLiteral("/elsewhere"));
        ASSERT_EQ(QDir::currentPath(), dir.path() + QStringLiteral("/elsewhere"));

        // The file name was resolved when the story opened, before the panel moved.
        EXPECT_EQ(window->document().fileName(), file);
        window->showPage(0);
        typeInMemo();
        action("saveAction")->trigger();
        EXPECT_TRUE(interaction.calls.empty()) << "saved without a dialog or an error";
        EXPECT_FALSE(window->document().isModified());
        EXPECT_EQ(ReadStory(readBytes(file)).story->pages[0].message, page(0).message);
        // Nothing was written relative to the folder the panel moved to.
        EXPECT_TRUE(QDir(dir.path() + QStringLiteral("/elsewhere")).isEmpty()) << "nothing written where the panel is";
        // The window is destroyed so the next round opens a fresh one.
        window.reset();
    }
    // The starting folder is restored for the checks that follow.
    QDir::setCurrent(started);
}

} // namespace
} // namespace qor::testing
