// Twine from the window: a Twine file opened as a new, changed, never-saved
// story in one step of the history, a refused file's reason, and Twee written.
#include <QAction>
#include <QTest>

#include "platform/file_writing.h"
#include "window_fixture.h"

namespace qor::testing {
namespace {

// The fixtures are read from the source tree, so the build must define QOR_SOURCE_DIR, and these
// tests only read them.
const std::string TwineFixtures = std::string(QOR_SOURCE_DIR) + "/tests/twine/fixtures/";

// WindowTest supplies open(), action(), path(), the scripted interaction and the window; this
// subclass only gives the tests their suite name.
class TwineCommandsTest : public WindowTest {};

TEST_F(TwineCommandsTest, importOpensANewChangedUnsavedStoryThatOneUndoEmpties)
{
    // open() with no arguments starts on an unchanged empty story, so no save question comes
    // before the open dialog.
    open();
    interaction.fileAnswers.push_back(QString::fromStdString(TwineFixtures + "published.html"));
    action("importTwineAction")->trigger();
    // Only "open" is recorded: the unchanged story needs no save question, and a file with one
    // story asks no choice.
    ASSERT_EQ(interaction.kinds(), std::vector<std::string>{"open"});
    // The filter is a label and its patterns joined by "|", with both Twee and both HTML
    // extensions under one entry.
    EXPECT_EQ(interaction.calls[0].text, "Twine のストーリー (Twee 3, Twine 2 HTML)|*.twee *.tw *.html *.htm");
    const StoryDocument& document = window->document();
    // An imported story has no file name yet and counts as changed, so the next save or close has
    // to ask where to put it.
    EXPECT_FALSE(document.hasFileName());
    EXPECT_TRUE(document.isModified());
    EXPECT_EQ(document.story().pages[0].message, "A path in the woods.");
    // The story's name is plain text in Twine: its "<" shows as written in the pages too.
    EXPECT_EQ(titleEdit()->text(), QStringLiteral("森の&lt;道>"));

    // Its first save offers the title as the name.
    interaction.fileAnswers.push_back(std::nullopt);
    // The queued answer is nullopt, so the save dialog is cancelled and only the preset it was
    // offered is checked.
    action("saveAction")->trigger();
    EXPECT_EQ(interaction.calls.back().preset, QStringLiteral("森の&lt;道>.qor"));

    // A single undo returns to an empty Story, so the whole import was recorded as one step of the
    // history.
    action("undoAction")->trigger();
    EXPECT_EQ(document.story(), Story{});
}

TEST_F(TwineCommandsTest, refusedFileShowsTheReasonAndKeepsTheStory)
{
    open();
    const std::string twee = path(QStringLiteral("six.twee"));
    // Six links in one passage are more than the five a page holds, so the reader refuses this
    // file.
    WriteFile(twee, ":: A\n[[1]]\n[[2]]\n[[3]]\n[[4]]\n[[5]]\n[[6]]\n", InPlace);
    titleEdit()->setText(QStringLiteral("mine"));
    // Setting the title changed the story, so the import first asks whether to save; No drops the
    // change and goes on to the open dialog.
    interaction.yesNoCancelAnswers.push_back(Interaction::Answer::No);
    interaction.fileAnswers.push_back(QString::fromStdString(twee));
    action("importTwineAction")->trigger();
    ASSERT_EQ(interaction.kinds(), (std::vector<std::string>{"yesnocancel", "open", "message"}));
    EXPECT_EQ(interaction.calls[2].text, QString::fromStdString("Twine のストーリーを読み込めませんでした。\n" + twee
                                                                + ": パッセージ「A」にリンクが 6 個あります。1 ページに入るリンクは 5 個までです"));
    // After the refusal the changed title is still in the window.
    EXPECT_EQ(titleEdit()->text(), QStringLiteral("mine"));
}

TEST_F(TwineCommandsTest, importOfAnArchiveAsksWhichStory)
{
    open();
    const QString archive = QString::fromStdString(TwineFixtures + "archive.html");
    // The same archive is answered for both imports below.
    interaction.fileAnswers = {archive, archive};
    // Index 2 of "First|Second|キャンセル" is the cancel entry, so the first import changes nothing;
    // index 1 picks the second story.
    interaction.choiceAnswers = {2, 1};  // キャンセル, then the second story
    action("importTwineAction")->trigger();
    ASSERT_EQ(interaction.kinds(), (std::vector<std::string>{"open", "choice"}));
    EXPECT_EQ(interaction.calls[1].suffix, "First|Second|キャンセル");
    EXPECT_FALSE(window->document().isModified());
    action("importTwineAction")->trigger();
    // The second import adds one open and one choice to the first two calls, four in all; the
    // story was never changed, so no save question is asked.
    EXPECT_EQ(interaction.kinds().size(), 4u);
    EXPECT_EQ(window->document().story().pages[0].message, "Two & more.");
}

TEST_F(TwineCommandsTest, exportWritesTweeOfTheStoryInMemory)
{
    open();
    titleEdit()->setText(QStringLiteral("館"));
    const std::string twee = path(QStringLiteral("out.twee"));
    interaction.fileAnswers.push_back(QString::fromStdString(twee));
    action("exportTweeAction")->trigger();
    // Exporting asks only for a name: it writes a copy and does not save the story, so no save
    // question is needed.
    ASSERT_EQ(interaction.kinds(), std::vector<std::string>{"save"});
    EXPECT_EQ(interaction.calls[0].preset, QStringLiteral("館.twee"));
    // The suffix holds the default extension the dialog adds.
    EXPECT_EQ(interaction.calls[0].suffix, "twee");
    // rfind with position 0 only matches at the start, so this checks that the file begins with
    // the StoryTitle passage and then StoryData.
    EXPECT_EQ(readBytes(twee).rfind(":: StoryTitle\n館\n\n:: StoryData\n", 0), 0u);
    // The export leaves the story marked changed, since its own file was not written.
    EXPECT_TRUE(window->document().isModified());
}

TEST_F(TwineCommandsTest, aTitleKeptAsReferencesIsSuggestedAndWrittenAsItsCharacters)
{
    Story story;
    // The title holds numeric character references; the preset and the Twee text both carry the
    // characters they stand for.
    story.title = "Caf&#233; &#8212; M&#252;ller";
    // A colon kept as "&#58;" before "::", the stored line break, is written out as ":" followed
    // by a real newline.
    story.pages[0].message = "He said&#58;::hello";
    open();
    window->document().replaceStory(story, QStringLiteral("test"));
    const std::string twee = path(QStringLiteral("cafe.twee"));
    interaction.fileAnswers.push_back(QString::fromStdString(twee));
    action("exportTweeAction")->trigger();
    ASSERT_EQ(interaction.kinds(), std::vector<std::string>{"save"});
    EXPECT_EQ(interaction.calls[0].preset, QStringLiteral("Caf\u00E9 \u2014 M\u00FCller.twee"));
    const std::string written = readBytes(twee);
    // The title line holds the same three characters as the preset, encoded as UTF-8.
    EXPECT_EQ(written.rfind(":: StoryTitle\nCaf\xC3\xA9 \xE2\x80\x94 M\xC3\xBCller\n", 0), 0u);
    EXPECT_NE(written.find("\nHe said:\nhello\n"), std::string::npos);
}

} // namespace
} // namespace qor::testing
