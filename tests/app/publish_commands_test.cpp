// The Tools menu's publishing on the real window: the save dialog's offer,
// the file in the window's link style, the report and what it opens.
#include <QAction>
#include <QFile>
#include <QRadioButton>

#include <sys/stat.h>

#include "window_fixture.h"

namespace qor::testing {
namespace {

class PublishCommandTest : public WindowTest {
protected:
    // Every test starts from this story opened from story.qor in the fixture's folder. The story
    // check finds no error in it, so publishing goes straight to the report; the broken-story test
    // adds one bad link to it to get a warning.
    void SetUp() override
    {
        Story story;
        story.title = "\x83\x65\x83\x58\x83\x67";  // テスト
        // door.jpg is written below but gone.jpg never is, so the report names gone.jpg and leaves
        // door.jpg out, while door.jpg ends up embedded in the page as a data URI.
        story.pages[0].message = "<IMG SRC=door.jpg><IMG SRC=gone.jpg>";
        story.pages[0].links[0] = {"on", 1};
        writeBytes(QStringLiteral("door.jpg"), "\xFF\xD8\xFF\xE0jpeg");
        open({QString::fromStdString(writeStory(QStringLiteral("story.qor"), story))});
        // The "style":2 found in the published files is this checked link style.
        linkStyleButton(2)->setChecked(true);
    }
};

TEST_F(PublishCommandTest, PlayerFileOffersTheTitleBesideTheStoryAndOpensTheResultInTheBrowser)
{
    const std::string out = path(QStringLiteral("out.html"));
    // Answers are queued before the trigger. The save dialog takes out.html, then the report takes
    // choice 0, which its suffix lists as opening in the browser, so the opener receives out.html.
    interaction.fileAnswers.push_back(QString::fromStdString(out));
    interaction.choiceAnswers.push_back(0);
    action("publishPlayerFileAction")->trigger();

    ASSERT_EQ(interaction.kinds(), (std::vector<std::string>{"save", "choice"}));
    EXPECT_EQ(interaction.calls[0].title, "1ファイルのゲームとして書き出し");
    EXPECT_EQ(interaction.calls[1].title, "QOR Maker") << "a report, no warning";
    EXPECT_EQ(interaction.calls[1].suffix, "ブラウザで開く|フォルダを開く|閉じる");
    EXPECT_EQ(interaction.calls[1].preset, "0");
    EXPECT_EQ(interaction.calls[0].text, QStringLiteral("HTMLファイル|*.html"));
    EXPECT_EQ(interaction.calls[0].suffix, QStringLiteral("html"));
    // The dialog proposes a file named after the story's title, placed beside the story file.
    EXPECT_EQ(interaction.calls[0].preset, QString::fromStdString(path(QStringLiteral("テスト.html"))));
    const QString report = interaction.calls[1].text;
    EXPECT_TRUE(report.contains(QString::fromStdString(out))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("1 ページ: 画像 gone.jpg"))) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("door.jpg"))) << report.toStdString();
    EXPECT_EQ(opener.opened, std::vector<std::string>{out});

    const std::string html = readBytes(out);
    EXPECT_NE(html.find(R"("style":2)"), std::string::npos);
    EXPECT_NE(html.find("data:image/jpeg;base64,"), std::string::npos);
}

TEST_F(PublishCommandTest, ZipIsWrittenAndOffersItsFolder)
{
    const std::string out = path(QStringLiteral("game.zip"));
    interaction.fileAnswers.push_back(QString::fromStdString(out));
    // A zip's report has no browser entry, so choice 0 opens the folder, and the opener gets the
    // zip's folder rather than the file.
    interaction.choiceAnswers.push_back(0);
    action("publishZipAction")->trigger();

    ASSERT_EQ(interaction.kinds(), (std::vector<std::string>{"save", "choice"}));
    EXPECT_EQ(interaction.calls[1].title, "QOR Maker");
    EXPECT_EQ(interaction.calls[1].suffix, "フォルダを開く|閉じる");
    EXPECT_EQ(interaction.calls[0].preset, QString::fromStdString(path(QStringLiteral("テスト.zip"))));
    // The first four bytes are the zip local file header signature.
    EXPECT_EQ(readBytes(out).substr(0, 4), std::string("PK\x03\x04"));
    EXPECT_EQ(opener.opened, std::vector<std::string>{dir.path().toStdString()});
}

TEST_F(PublishCommandTest, AFailureNamesThePathAndACancelWritesNothing)
{
    // A folder named taken.html makes the path exist, so the replace question comes first.
    // Answering yes still makes the write fail, and the error must name the path.
    QDir(dir.path()).mkdir(QStringLiteral("taken.html"));
    const QString taken = QString::fromStdString(path(QStringLiteral("taken.html")));
    interaction.fileAnswers.push_back(taken);
    interaction.replaceAnswers.push_back(true);
    // The second file answer is a cancel for the zip action's save dialog, which must then write
    // nothing and open nothing.
    interaction.fileAnswers.push_back(std::nullopt);
    action("publishPlayerFileAction")->trigger();
    action("publishZipAction")->trigger();

    ASSERT_EQ(interaction.kinds(), (std::vector<std::string>{"save", "replace", "error", "save"}));
    EXPECT_TRUE(interaction.calls[2].text.contains(taken)) << interaction.calls[2].text.toStdString();
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_EQ(QDir(dir.path()).entryList(QStringList{QStringLiteral("*.zip")}), QStringList());
}

// A story the check finds errors in is published only when the author says
// so; "キャンセル", the default, writes nothing.
TEST_F(PublishCommandTest, ErrorsOfTheStoryCheckAreShownBeforeWriting)
{
    Story broken = window->document().story();
    broken.pages[0].links[1] = {"nowhere", 7};
    open({QString::fromStdString(writeStory(QStringLiteral("broken.qor"), broken))});
    const std::string out = path(QStringLiteral("broken.html"));
    // The order matters: only answer 0 publishes anyway, so it runs last and the earlier rounds
    // check against a file that does not exist yet. 1 is the preset cancel and -1 matches neither
    // button; neither writes.
    for (int answer : {1, -1, 0}) {
        SCOPED_TRACE(answer);
        // Clearing the record each round keeps the warning at index 1, right after that round's
        // save dialog.
        interaction.calls.clear();
        interaction.fileAnswers.push_back(QString::fromStdString(out));
        interaction.choiceAnswers.push_back(answer);
        // Writing anyway leads on to the report, which is answered with close so the opener stays
        // unused.
        if (answer == 0)
            interaction.choiceAnswers.push_back(2);  // the report's "閉じる"
        action("publishPlayerFileAction")->trigger();
        ASSERT_GE(interaction.calls.size(), 2u);
        const auto& warning = interaction.calls[1];
        EXPECT_EQ(warning.kind, "choice");
        EXPECT_EQ(warning.suffix, "そのまま書き出す|キャンセル");
        EXPECT_EQ(warning.preset, "1") << "Return cancels";
        EXPECT_TRUE(warning.text.contains(QStringLiteral("エラーが 1 件"))) << warning.text.toStdString();
        EXPECT_TRUE(warning.text.contains(QStringLiteral("1 ページ"))) << warning.text.toStdString();
        EXPECT_EQ(QFile::exists(QString::fromStdString(out)), answer == 0);
    }
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(PublishCommandTest, AFolderTheDesktopCannotOpenIsReportedWithItsReason)
{
    // The opener fails with a reason, so after the author chooses to open the folder the window
    // shows a third dialog quoting the folder and that reason.
    opener.fail = true;
    opener.failReason = "gio: Operation not supported";
    interaction.fileAnswers.push_back(QString::fromStdString(path(QStringLiteral("game.zip"))));
    interaction.choiceAnswers.push_back(0);
    action("publishZipAction")->trigger();
    ASSERT_EQ(interaction.kinds(), (std::vector<std::string>{"save", "choice", "message"}));
    EXPECT_EQ(interaction.calls[2].text, QStringLiteral("デスクトップで開けませんでした:\n") + dir.path()
                                                 + QStringLiteral("\ngio: Operation not supported"));
}

TEST_F(PublishCommandTest, PublishingOntoTheStoryFileIsRefusedAndTheStoryStays)
{
    const std::string story = path(QStringLiteral("story.qor"));
    const std::string bytes = readBytes(story);
    // Choosing the open story file as the output is refused with an error and the save dialog
    // comes back. The cancel queued next ends the command with story.qor unchanged byte for byte.
    interaction.fileAnswers.push_back(QString::fromStdString(story));
    interaction.fileAnswers.push_back(std::nullopt);  // the dialog again: cancelled
    action("publishPlayerFileAction")->trigger();

    ASSERT_EQ(interaction.kinds(), (std::vector<std::string>{"save", "error", "save"}));
    EXPECT_TRUE(interaction.calls[1].text.contains(QStringLiteral("はストーリーファイルなので上書きできません")))
            << interaction.calls[1].text.toStdString();
    EXPECT_EQ(readBytes(story), bytes);
}

TEST_F(PublishCommandTest, KeepingTheLinksInSlotOrderIsASettingTheWindowRemembers)
{
    QAction* keep = action("keepLinkOrderAction");
    // The setting is a checkable action, off by default. Its state is written into the published
    // player's options, and it is still checked after story.qor is opened again.
    ASSERT_TRUE(keep->isCheckable());
    EXPECT_FALSE(keep->isChecked()) << "shuffled by default";
    keep->setChecked(true);

    const std::string out = path(QStringLiteral("out.html"));
    interaction.fileAnswers.push_back(QString::fromStdString(out));
    interaction.choiceAnswers.push_back(2);  // the report's "閉じる"
    action("publishPlayerFileAction")->trigger();
    EXPECT_NE(readBytes(out).find(R"("keepLinkOrder":true,"forAuthor":false)"), std::string::npos);

    open({QString::fromStdString(path(QStringLiteral("story.qor")))});
    EXPECT_TRUE(action("keepLinkOrderAction")->isChecked());
}

TEST_F(PublishCommandTest, ThePlayerPreviewIsTheAuthorsAndOpensInTheBrowser)
{
    // The preview needs no dialog: it writes player-preview.html with forAuthor true and the
    // chosen style, and hands it straight to the opener.
    action("previewPlayerFileAction")->trigger();
    EXPECT_TRUE(interaction.calls.empty());
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_TRUE(opener.opened[0].ends_with("/player-preview.html")) << opener.opened[0];
    const std::string html = readBytes(opener.opened[0]);
    EXPECT_NE(html.find(R"("style":2,"keepLinkOrder":false,"forAuthor":true)"), std::string::npos);
    EXPECT_NE(html.find("data:image/jpeg;base64,"), std::string::npos);

    // A private story's preview is private, also over an earlier open one.
    const std::string story = path(QStringLiteral("story.qor"));
    ::chmod(story.c_str(), 0600);
    // The second preview rewrites the same file, so its 0600 mode shows the private story's
    // permissions are applied over the earlier file too.
    opener.opened.clear();
    action("previewPlayerFileAction")->trigger();
    ASSERT_EQ(opener.opened.size(), 1u);
    struct stat st{};
    ASSERT_EQ(::stat(opener.opened[0].c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

} // namespace
} // namespace qor::testing
