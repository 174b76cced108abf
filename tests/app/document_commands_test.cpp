// New, Open, Save, Save as, the close query, start-up with a command-line
// story, and the preview and export of the story in memory.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include "app/up_down.h"
#include "editor/file_browser_panel.h"
#include "window_fixture.h"

namespace qor::testing {
namespace {

using Answer = Interaction::Answer;

const QString NewWarning = QStringLiteral("ファイルが変更されています。\n新しいファイルを作成していいですか？");
const QString OpenWarning = QStringLiteral("ファイルが変更されています。\nファイルを読み込んでいいですか？");
const QString CloseQuestion = QStringLiteral("ファイルが保存されていません\n保存しますか？");
const QString ReadFailure = QStringLiteral("ファイルの読込に失敗しました。\n");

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
    void typeInMemo() { QTest::keyClicks(messageEdit(), "edit"); }
    QString caption() const { return window->windowTitle(); }
};

TEST_F(DocumentCommandsTest, StartUpShowsTheEmptyStoryAndRegistersTheFileType)
{
    open();
    EXPECT_EQ(caption(), "QOR Maker - NewFile.qor[編集中]");
    EXPECT_EQ(entries().size(), 99);
    EXPECT_EQ(entries().first(), "01>");
    EXPECT_EQ(entries().last(), "99>");
    EXPECT_FALSE(window->document().isModified());
    EXPECT_EQ(registrar.registered, std::vector<std::string>{".qor"});
    EXPECT_TRUE(window->acceptDrops());
    EXPECT_TRUE(interaction.calls.empty());
}

TEST_F(DocumentCommandsTest, NewAndOpenAskOnlyAboutChangesAndStopOnCancel)
{
    struct Case {
        const char* name;
        bool modified;
        bool isNew;
        std::optional<bool> answer;  // nullopt: no warning expected
        bool proceeds;
    };
    const Case cases[] = {
        {"new, unchanged", false, true, std::nullopt, true},
        {"new, changed, OK", true, true, true, true},
        {"new, changed, cancel", true, true, false, false},
        {"open, unchanged", false, false, std::nullopt, true},
        {"open, changed, OK", true, false, true, true},
        {"open, changed, cancel", true, false, false, false},
    };
    const std::string sample = writeStory(QStringLiteral("sample.qor"), SampleStory());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        interaction = ScriptedInteraction();
        open();
        if (c.modified)
            typeInMemo();
        if (c.answer)
            interaction.okCancelAnswers.push_back(*c.answer);
        if (!c.isNew && c.proceeds)
            interaction.fileAnswers.push_back(QString::fromStdString(sample));
        (c.isNew ? action("newAction") : action("openAction"))->trigger();

        if (c.answer) {
            ASSERT_FALSE(interaction.calls.empty());
            EXPECT_EQ(interaction.calls[0].kind, "okcancel");
            EXPECT_EQ(interaction.calls[0].text, c.isNew ? NewWarning : OpenWarning);
        } else {
            EXPECT_TRUE(interaction.calls.empty() || interaction.calls[0].kind != "okcancel");
        }
        if (!c.proceeds) {
            EXPECT_TRUE(window->document().isModified());
            EXPECT_EQ(entries().first(), "01>edit");
        } else if (c.isNew) {
            EXPECT_FALSE(window->document().isModified());
            EXPECT_EQ(entries().first(), "01>");
        } else {
            EXPECT_EQ(interaction.calls.back().text, "データファイル|*.qor");
            EXPECT_EQ(window->document().fileName(), sample);
            EXPECT_EQ(entries().first(), "01>first::page");
        }
        EXPECT_TRUE(interaction.allAnswersUsed());
    }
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
    EXPECT_EQ(linkTargetBox(0)->currentIndex(), 2);
    EXPECT_EQ(timerSecondsEdit()->text(), "9");
    EXPECT_EQ(timerTargetBox()->currentIndex(), 4);
    EXPECT_EQ(pageList()->selectedItems().size(), 0);
    EXPECT_FALSE(window->document().isModified());
    EXPECT_EQ(window->document().story(), SampleStory());
}

TEST_F(DocumentCommandsTest, SaveWithNoChangeDoesNothing)
{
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
    EXPECT_EQ(interaction.calls[0].preset, "abc.qor");
    EXPECT_EQ(window->document().fileName(), chosen);
    EXPECT_EQ(caption(), QString::fromStdString("QOR Maker - " + chosen + "[編集中]"));
    EXPECT_FALSE(window->document().isModified());
    EXPECT_EQ(ReadStory(readBytes(chosen)).story->title, "abc");

    // Saved under a name: Save writes there without a dialog.
    typeInMemo();
    action("saveAction")->trigger();
    EXPECT_EQ(interaction.calls.size(), 1u);
    EXPECT_EQ(ReadStory(readBytes(chosen)).story->pages[0].message, "edit");
}

TEST_F(DocumentCommandsTest, CancelledSaveAsKeepsTheFileName)
{
    open();
    titleEdit()->setText(QStringLiteral("abc"));
    interaction.fileAnswers.push_back(std::nullopt);
    action("saveAsAction")->trigger();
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
    EXPECT_EQ(interaction.calls[0].preset, QString::fromStdString(original)) << "the dialog starts at the story's file";
    EXPECT_EQ(readBytes(original), before);
    EXPECT_EQ(window->document().fileName(), copy);
    EXPECT_EQ(ReadStory(readBytes(copy)).story->pages[0].message, "editfirst::page");
}

TEST_F(DocumentCommandsTest, FailedSaveShowsTheErrorAndKeepsTheChanges)
{
    open();
    typeInMemo();
    QDir(dir.path()).mkdir(QStringLiteral("folder.qor"));  // a folder where the file must go
    interaction.fileAnswers.push_back(QString::fromStdString(path(QStringLiteral("folder.qor"))));
    action("saveAsAction")->trigger();
    ASSERT_EQ(interaction.kinds(), (std::vector<std::string>{"save", "error"}));
    EXPECT_TRUE(interaction.calls[1].text.endsWith(QStringLiteral("を作成できません.")));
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
        action("exitAction")->trigger();
        ASSERT_FALSE(interaction.calls.empty());
        EXPECT_EQ(interaction.calls[0].kind, "yesnocancel");
        EXPECT_EQ(interaction.calls[0].text, CloseQuestion);
        EXPECT_EQ(window->isVisible(), !c.closes);
        EXPECT_EQ(window->document().isModified(), !c.fileWritten);
        EXPECT_EQ(QFile::exists(QString::fromStdString(path(target))), c.fileWritten);
        EXPECT_TRUE(interaction.allAnswersUsed());
    }

    // Without changes the window closes without a question.
    interaction = ScriptedInteraction();
    open();
    window->show();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(interaction.calls.empty());
}

TEST_F(DocumentCommandsTest, CommandLineLoadsOnlyAStoryFile)
{
    const std::string upper = writeStory(QStringLiteral("STORY.QOR"), SampleStory());
    const std::string text = writeStory(QStringLiteral("story.txt"), SampleStory());

    open({QLatin1Char('"') + QString::fromStdString(upper) + QLatin1Char('"'), QStringLiteral("ignored.qor")});
    EXPECT_EQ(window->document().fileName(), upper) << "quotes removed, letter case kept";
    EXPECT_EQ(entries().first(), "01>first::page");
    EXPECT_FALSE(window->document().isModified());
    EXPECT_TRUE(interaction.calls.empty());

    open({QString::fromStdString(text)});
    EXPECT_EQ(window->document().fileName(), "NewFile.qor");
    EXPECT_EQ(entries().first(), "01>");
    EXPECT_TRUE(interaction.calls.empty());

    open({QString::fromStdString(path(QStringLiteral("none.qor")))});
    ASSERT_EQ(interaction.kinds(), std::vector<std::string>{"message"});
    EXPECT_TRUE(interaction.calls[0].text.startsWith(ReadFailure)) << interaction.calls[0].text.toStdString();
    EXPECT_EQ(window->document().fileName(), "NewFile.qor");
    EXPECT_EQ(entries().size(), 99) << "the empty story stays whole";
}

TEST_F(DocumentCommandsTest, FailedRegistrationIsShownAndTheStoryStillLoads)
{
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
    badBytes.replace(badBytes.rfind(",1\r\n"), 4, ",x\r\n");  // last page's timer target is no number
    std::string shortBytes = WriteStory(SampleStory());
    shortBytes.erase(shortBytes.rfind("\r\n", shortBytes.size() - 3) + 2);  // 99 lines
    QDir(dir.path()).mkdir(QStringLiteral("dir.qor"));
    struct Bad {
        const char* name;
        std::string file;
    };
    const Bad bads[] = {
        {"missing file", path(QStringLiteral("missing.qor"))},
        {"bad last line", writeBytes(QStringLiteral("bad.qor"), badBytes)},
        {"99 lines", writeBytes(QStringLiteral("short.qor"), shortBytes)},
        {"a folder", path(QStringLiteral("dir.qor"))},
    };
    for (const Bad& bad : bads) {
        SCOPED_TRACE(bad.name);
        interaction = ScriptedInteraction();
        open({QString::fromStdString(good)});
        window->showPage(2);
        QTest::keyClicks(messageEdit(), "!");
        const QStringList entriesBefore = entries();
        const Story storyBefore = window->document().story();
        const QString captionBefore = caption();

        interaction.okCancelAnswers.push_back(true);
        interaction.fileAnswers.push_back(QString::fromStdString(bad.file));
        action("openAction")->trigger();
        EXPECT_EQ(interaction.kinds(), (std::vector<std::string>{"okcancel", "open", "message"}));
        EXPECT_TRUE(interaction.calls.back().text.startsWith(ReadFailure + QString::fromStdString(bad.file)))
                << interaction.calls.back().text.toStdString();
        EXPECT_EQ(window->document().story(), storyBefore);
        EXPECT_EQ(entries(), entriesBefore);
        EXPECT_EQ(caption(), captionBefore);
        EXPECT_EQ(window->document().fileName(), good);
        EXPECT_EQ(window->currentPage(), 2);
        EXPECT_EQ(messageEdit()->toPlainText(), "!third");
        EXPECT_TRUE(window->document().isModified());
    }
}

TEST_F(DocumentCommandsTest, PreviewWritesTheTempFolderAndOpensTheIndexPage)
{
    open();
    typeInMemo();
    previewButton()->click();
    const QString temp = dir.path() + QStringLiteral("/Temp");
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(QDir::cleanPath(QString::fromStdString(opener.opened[0])), temp + QStringLiteral("/index.htm"));
    EXPECT_TRUE(QFile::exists(temp + QStringLiteral("/01.htm")));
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
    EXPECT_EQ(interaction.calls[0].preset, "index");
    EXPECT_TRUE(QFile::exists(index));
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/site/01.htm")));
    EXPECT_TRUE(opener.opened.empty());

    // A failure reaches the error box.
    interaction.fileAnswers.push_back(QStringLiteral("/dev/full"));
    action("exportAction")->trigger();
    EXPECT_EQ(interaction.kinds().back(), "error");
}

TEST_F(DocumentCommandsTest, PreviewAndExportTakeTheStorysImagesAlong)
{
    Story story;
    story.pages[0].message = "<IMG SRC=here.jpg><IMG SRC=gone.gif><IMG SRC=../up.jpg>";
    QDir(dir.path()).mkdir(QStringLiteral("story"));
    const std::string file = writeStory(QStringLiteral("story/s.qor"), story);
    const std::string jpeg = "\xFF\xD8\xFF\xE0jpeg";
    writeBytes(QStringLiteral("story/here.jpg"), jpeg);
    writeBytes(QStringLiteral("up.jpg"), jpeg);
    open({QString::fromStdString(file)});

    previewButton()->click();
    EXPECT_EQ(readBytes(path(QStringLiteral("Temp/here.jpg"))), jpeg);
    EXPECT_TRUE(interaction.calls.empty()) << "the preview reports nothing";

    QDir(dir.path()).mkdir(QStringLiteral("site"));
    interaction.fileAnswers.push_back(dir.path() + QStringLiteral("/site/index.htm"));
    action("exportAction")->trigger();
    EXPECT_EQ(readBytes(path(QStringLiteral("site/here.jpg"))), jpeg);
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
    opener.fail = true;
    const QString temp = QDir::cleanPath(dir.path() + QStringLiteral("/Temp"));
    for (const char* command : {"preview button", "previewFromPageAction"}) {
        SCOPED_TRACE(command);
        interaction.calls.clear();
        if (command == std::string("preview button"))
            previewButton()->click();
        else
            action(command)->trigger();
        ASSERT_EQ(interaction.kinds(), std::vector<std::string>{"message"});
        EXPECT_TRUE(interaction.calls[0].text.startsWith(QStringLiteral("プレビューのページを開けませんでした")));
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
    const QString started = QDir::currentPath();
    for (const char* folder : {"work/stories", "work"}) {
        SCOPED_TRACE(folder);
        QDir::setCurrent(dir.path() + QLatin1Char('/') + QLatin1String(folder));
        const QString argument = folder == std::string("work") ? QStringLiteral("stories/s.qor")
                                                                : QStringLiteral("s.qor");
        interaction.calls.clear();
        open({argument});
        auto* panel = window->findChild<FileBrowserPanel*>(QStringLiteral("fileBrowserPanel"));
        ASSERT_NE(panel, nullptr);
        panel->ShowFolder(dir.path() + QStringLiteral("/elsewhere"));
        ASSERT_EQ(QDir::currentPath(), dir.path() + QStringLiteral("/elsewhere"));

        EXPECT_EQ(window->document().fileName(), file);
        window->showPage(0);
        typeInMemo();
        action("saveAction")->trigger();
        EXPECT_TRUE(interaction.calls.empty()) << "saved without a dialog or an error";
        EXPECT_FALSE(window->document().isModified());
        EXPECT_EQ(ReadStory(readBytes(file)).story->pages[0].message, page(0).message);
        EXPECT_TRUE(QDir(dir.path() + QStringLiteral("/elsewhere")).isEmpty()) << "nothing written where the panel is";
        window.reset();
    }
    QDir::setCurrent(started);
}

} // namespace
} // namespace qor::testing
