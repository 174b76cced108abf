// The story document without a window: every operation as one step of the
// history, the changed state against the last loaded, saved or reset story,
// and file names made absolute.
#include <gtest/gtest.h>

#include <functional>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>

#include "editor/story_document.h"
#include "story/file_io.h"
#include "story/story_file.h"

namespace qor {
namespace {

// Every page has a message, a link to the next page and a timer two pages on,
// so every renumbering shows in the bytes.
Story NumberedStory(int pages = PageCount - 1)
{
    Story story;
    story.title = "t";
    for (int p = 0; p < pages; ++p) {
        Page& page = story.pages[static_cast<std::size_t>(p)];
        page.message = "m" + std::to_string(p + 1);
        page.links[0] = {"to" + std::to_string(p + 2), p + 2};
        page.timerSeconds = 5;
        page.timerTarget = std::min(p + 3, PageCount);
    }
    return story;
}

class StoryDocumentTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    StoryDocument document{dir.path().toStdString()};

    std::string load(const Story& story, const char* name = "story.qor")
    {
        const std::string path = dir.filePath(QLatin1String(name)).toStdString();
        WriteWholeFile(path, WriteStory(story));
        EXPECT_TRUE(document.load(path));
        return path;
    }
};

struct Operation {
    const char* name;
    std::function<void(StoryDocument&)> run;
    const char* stepName;  // "" when the operation is no step
};

TEST_F(StoryDocumentTest, eachOperationUndoneAndRedoneGivesBackTheSameBytes)
{
    Story replacement = NumberedStory(10);
    replacement.width = 640;
    const Operation operations[] = {
        {"clear", [](StoryDocument& d) { d.clearPage(4); }, "5ページの消去"},
        {"insert", [](StoryDocument& d) { d.insertPage(0); }, "1ページへの挿入"},
        {"insert in the middle", [](StoryDocument& d) { d.insertPage(40); }, "41ページへの挿入"},
        {"delete first", [](StoryDocument& d) { d.deletePage(0); }, "1ページの削除"},
        {"delete in the middle", [](StoryDocument& d) { d.deletePage(40); }, "41ページの削除"},
        {"paste", [](StoryDocument& d) { d.copyPage(7); d.pastePage(2); }, "3ページへの貼り付け"},
        {"image link", [](StoryDocument& d) { d.insertImageLink(3, 4, "door.gif"); }, "4ページへの画像リンク"},
        {"image tag", [](StoryDocument& d) { d.insertImageIntoMessage(3, "door.jpg"); }, "4ページへの画像の挿入"},
        {"replace story", [&](StoryDocument& d) { d.replaceStory(replacement, "すべて置換"); }, "すべて置換"},
    };
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.name);
        load(NumberedStory(PageCount - 2));
        const std::string loaded = document.fileBytes();
        op.run(document);
        const std::string done = document.fileBytes();
        ASSERT_NE(done, loaded);
        EXPECT_TRUE(document.isModified());
        ASSERT_EQ(document.undoStack()->count(), 1);
        EXPECT_EQ(document.undoStack()->undoText(), QString::fromUtf8(op.stepName));

        document.undoStack()->undo();
        EXPECT_EQ(document.fileBytes(), loaded);
        EXPECT_FALSE(document.isModified()) << "back at the loaded story";
        document.undoStack()->redo();
        EXPECT_EQ(document.fileBytes(), done);
        EXPECT_TRUE(document.isModified());
    }
}

TEST_F(StoryDocumentTest, undoingTheDeleteOfAFullPageRestoresTheRenumberedTargetsEverywhere)
{
    Story story = NumberedStory();
    story.pages[60].links[3] = {"back", 41};
    story.pages[70].timerTarget = CloseTarget;
    load(story);
    document.deletePage(40);
    ASSERT_EQ(document.page(59).links[3].target, 40) << "renumbered";
    document.undoStack()->undo();
    EXPECT_EQ(document.story(), story);
}

TEST_F(StoryDocumentTest, changedStateFollowsTheContentNotTheOperations)
{
    load(NumberedStory());
    QSignalSpy changes(&document, &StoryDocument::modifiedChanged);

    document.setMessage(0, "m1");  // the value it already holds
    document.setLinkTarget(0, 0, 2);
    document.copyPage(3);
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(document.undoStack()->count(), 0) << "no step for nothing";

    document.setMessage(0, "typed");
    EXPECT_TRUE(document.isModified());
    document.setMessage(0, "m1");  // typed back to what was loaded
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(changes.count(), 2);

    document.deletePage(5);
    document.save();
    EXPECT_FALSE(document.isModified());
    document.undoStack()->undo();
    EXPECT_TRUE(document.isModified()) << "the saved story had the page deleted";
    document.undoStack()->redo();
    EXPECT_FALSE(document.isModified()) << "redone to the saved point";
    EXPECT_EQ(document.undoStack()->count(), 1) << "save keeps the history";
}

TEST_F(StoryDocumentTest, resetStartsTheHistoryAgainAndAFailedLoadKeepsIt)
{
    load(NumberedStory());
    document.deletePage(1);
    document.reset();
    EXPECT_EQ(document.undoStack()->count(), 0);
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(document.story(), Story{});

    document.insertPage(0);
    const Story before = document.story();
    EXPECT_FALSE(document.load(dir.filePath("missing.qor").toStdString()));
    EXPECT_EQ(document.story(), before) << "a failed load changes nothing";
    EXPECT_EQ(document.undoStack()->count(), 1);
}

TEST_F(StoryDocumentTest, oneLineFieldsTakeNoLineBreak)
{
    document.setLinkText(0, 1, "Go north\r\n");
    document.setTitle("A\nB\rC");
    EXPECT_EQ(document.page(0).links[1].text, "Go north ");
    EXPECT_EQ(document.story().title, "A B C");
}

TEST_F(StoryDocumentTest, fileNamesAreAbsoluteAgainstTheBaseFolder)
{
    QDir(dir.path()).mkdir("stories");
    Story story;
    story.title = "x";
    WriteWholeFile(dir.filePath("stories/s.qor").toStdString(), WriteStory(story));

    ASSERT_TRUE(document.load("stories/s.qor"));
    EXPECT_EQ(document.fileName(), dir.filePath("stories/s.qor").toStdString());
    document.setTitle("y");
    document.save();
    EXPECT_EQ(ReadStory([&] {
                  std::string bytes;
                  ReadWholeFile(dir.filePath("stories/s.qor").toStdString(), bytes);
                  return bytes;
              }()).story->title,
              "y");

    document.saveAs("stories/../copy.qor");
    EXPECT_EQ(document.fileName(), dir.filePath("copy.qor").toStdString());
    EXPECT_TRUE(QFile::exists(dir.filePath("copy.qor")));
}

TEST_F(StoryDocumentTest, aFailedSaveAsKeepsTheNameAndTheChangedState)
{
    const std::string path = load(NumberedStory());
    document.setTitle("changed");
    QDir(dir.path()).mkdir("folder.qor");
    EXPECT_THROW(document.saveAs(dir.filePath("folder.qor").toStdString()), FileError);
    EXPECT_EQ(document.fileName(), path);
    EXPECT_TRUE(document.isModified());
}

} // namespace
} // namespace qor
