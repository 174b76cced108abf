// The story document without a window: every operation as one step of the
// history, the changed state against the last loaded, saved or reset story,
// and file names made absolute.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <set>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>

#include "editor/story_document.h"
#include "platform/file_reading.h"
#include "platform/file_writing.h"
#include "story/story_file.h"

namespace qor {
namespace {

// Every page has a message, a link to the next page and a timer two pages on,
// so every renumbering shows in the bytes.
Story NumberedStory(int pages = PageCount - 1)
{
    // Index p gets message m<p+1>, link 1 to page p+2 and a 5-second timer to page p+3. The timer
    // target is capped at PageCount so that no target passes the last page.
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
    // Relative file names given to the document are taken against this folder.
    StoryDocument document{dir.path().toStdString()};
    // Typing merges by time: the tests' clock stands still unless they move it.
    std::chrono::steady_clock::time_point now;

    // The clock is read through now, so the test decides whether keystrokes merge by moving now,
    // not by real time passing.
    void SetUp() override { document.setClock([this] { return now; }); }

    std::string load(const Story& story, const char* name = "story.qor")
    {
        const std::string path = dir.filePath(QLatin1String(name)).toStdString();
        // Writes the story's file bytes in place and loads them, failing the test if the load
        // fails. The path returned is absolute.
        WriteFile(path, WriteStory(story), InPlace);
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
    // The replacement differs from the loaded story in width as well as in pages, so replaceStory
    // changes the header too.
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
        // Each operation starts from a fresh load of a story whose last two pages are empty, so
        // page 99 holds no text.
        load(NumberedStory(PageCount - 2));
        const std::string loaded = document.fileBytes();
        op.run(document);
        const std::string done = document.fileBytes();
        ASSERT_NE(done, loaded);
        EXPECT_TRUE(document.isModified());
        // Each operation must change the bytes and add exactly one step, named with the index plus
        // one: clearPage(4) names page 5. The copy before the paste adds no step of its own.
        ASSERT_EQ(document.undoStack()->count(), 1);
        EXPECT_EQ(document.undoStack()->undoText(), QString::fromUtf8(op.stepName));

        // Undo must give back the loaded bytes exactly and the unchanged state, and redo the
        // changed bytes.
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
    // Page 61 links back to page 41, the very page being deleted, and page 71 closes on its timer.
    // The delete moves row 60 to 59 and renumbers its link from 41 to 40. Undo must restore both,
    // along with every other renumbered target.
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

    // Setting a message it already holds, setting link 1 of page 1 to its own target 2, and
    // copying a page make no step and leave the story unchanged.
    document.setMessage(0, "m1");  // the value it already holds
    document.setLinkTarget(0, 0, 2);
    document.copyPage(3);
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(document.undoStack()->count(), 0) << "no step for nothing";

    // Typing and typing back merge into one step, and the state follows the content, so
    // modifiedChanged fires once for true and once for false.
    document.setMessage(0, "typed");
    EXPECT_TRUE(document.isModified());
    document.setMessage(0, "m1");  // typed back to what was loaded
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(changes.count(), 2);

    document.deletePage(5);
    // Save moves the clean point to the story with page 6 deleted. Undoing past it therefore
    // counts as changed, and redoing returns to clean.
    document.save();
    EXPECT_FALSE(document.isModified());
    document.undoStack()->undo();
    EXPECT_TRUE(document.isModified()) << "the saved story had the page deleted";
    document.undoStack()->redo();
    EXPECT_FALSE(document.isModified()) << "redone to the saved point";
    EXPECT_EQ(document.undoStack()->count(), 2) << "save keeps the history: the typing and the delete";
}

TEST_F(StoryDocumentTest, resetStartsTheHistoryAgainAndAFailedLoadKeepsIt)
{
    load(NumberedStory());
    document.deletePage(1);
    // reset empties the history and the changed state, and resets the story itself.
    document.reset();
    EXPECT_EQ(document.undoStack()->count(), 0);
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(document.story(), Story{});

    document.insertPage(0);
    const Story before = document.story();
    // A failed load keeps both the story and the one step made by insertPage.
    EXPECT_FALSE(document.load(dir.filePath("missing.qor").toStdString()));
    EXPECT_EQ(document.story(), before) << "a failed load changes nothing";
    EXPECT_EQ(document.undoStack()->count(), 1);
}

TEST_F(StoryDocumentTest, oneLineFieldsTakeNoLineBreak)
{
    // A CR LF pair becomes one space, and a lone CR or LF one space each, in link text and title
    // alike.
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
    WriteFile(dir.filePath("stories/s.qor").toStdString(), WriteStory(story), InPlace);

    // The path given is relative to the base folder. The document keeps the absolute name and
    // saves to it.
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

    // saveAs resolves the .. and switches the document's name to the new absolute file.
    document.saveAs("stories/../copy.qor");
    EXPECT_EQ(document.fileName(), dir.filePath("copy.qor").toStdString());
    EXPECT_TRUE(QFile::exists(dir.filePath("copy.qor")));
}

TEST_F(StoryDocumentTest, aFailedSaveAsKeepsTheNameAndTheChangedState)
{
    const std::string path = load(NumberedStory());
    document.setTitle("changed");
    QDir(dir.path()).mkdir("folder.qor");
    // A directory named folder.qor makes the save fail with FileError. The name stays the loaded
    // one and the story stays changed.
    EXPECT_THROW(document.saveAs(dir.filePath("folder.qor").toStdString()), FileError);
    EXPECT_EQ(document.fileName(), path);
    EXPECT_TRUE(document.isModified());
}

} // namespace
} // namespace qor

namespace qor {
namespace {

// The rows (page indexes, -1 for the header) in which two stories differ.
std::set<int> RowsBetween(const Story& a, const Story& b)
{
    // Whole pages are compared. Any difference in title, width or height is recorded once, as row
    // -1.
    std::set<int> rows;
    for (int p = 0; p < PageCount; ++p)
        if (a.pages[static_cast<std::size_t>(p)] != b.pages[static_cast<std::size_t>(p)])
            rows.insert(p);
    if (a.title != b.title || a.width != b.width || a.height != b.height)
        rows.insert(-1);
    return rows;
}

TEST_F(StoryDocumentTest, typingMergesIntoOneStepPerFieldUntilAPauseAnotherFieldOrACommand)
{
    load(NumberedStory(5));
    struct Case {
        const char* name;
        std::function<void(StoryDocument&, std::chrono::steady_clock::time_point&)> between;
        int steps;  // after typing "a", doing `between`, typing "b" into page 1's message
    };
    // Each case types a at offset 2 of page 1's message and, after the step in between, b at
    // offset 3. A pause of exactly TypingPause splits them into two steps, but half of it does
    // not. An edit to another field, or to the same field on another page, is a step of its own
    // between them, giving three. closeTyping and save end the run without a step of their own,
    // giving two. clearPage is a step of its own.
    const Case cases[] = {
        {"keystrokes in a row", [](StoryDocument&, auto&) {}, 1},
        {"a pause of a second", [](StoryDocument&, auto& now) { now += StoryDocument::TypingPause; }, 2},
        {"just under a second", [](StoryDocument&, auto& now) { now += StoryDocument::TypingPause / 2; }, 1},
        {"another field", [](StoryDocument& d, auto&) { d.setLinkText(0, 1, "x"); }, 3},
        {"the same field on another page", [](StoryDocument& d, auto&) { d.replaceInMessage(1, 0, 0, "x"); }, 3},
        {"a move of the focus", [](StoryDocument& d, auto&) { d.closeTyping(); }, 2},
        {"a page command", [](StoryDocument& d, auto&) { d.clearPage(4); }, 3},
        {"a save", [](StoryDocument& d, auto&) { d.save(); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reloads, so the count starts from an empty history.
        load(NumberedStory(5));
        document.replaceInMessage(0, 2, 0, "a");
        c.between(document, now);
        document.replaceInMessage(0, 3, 0, "b");
        EXPECT_EQ(document.undoStack()->count(), c.steps);
        EXPECT_EQ(document.page(0).message, "m1ab");
        // Undoing however many steps there are must return the loaded message.
        while (document.undoStack()->canUndo())
            document.undo();
        EXPECT_EQ(document.page(0).message, "m1");
    }
}

TEST_F(StoryDocumentTest, aRunOfTypingAndBackspacesIsOneStepThatUndoesExactly)
{
    load(NumberedStory(5));
    for (char c : std::string("hello"))
        document.replaceInMessage(0, document.page(0).message.size(), 0, std::string(1, c));
    document.replaceInMessage(0, document.page(0).message.size() - 1, 1, "");  // backspace
    // Replaces offsets 0..2, the m1, with M. The message runs m1hello, m1hell, Mhell, all within
    // one step.
    document.replaceInMessage(0, 0, 2, "M");                                    // a selection typed over
    // The two link text calls merge into a second step, named for link 1 of page 1.
    document.setLinkText(0, 0, "a");
    document.setLinkText(0, 0, "ab");
    ASSERT_EQ(document.page(0).message, "Mhell");
    ASSERT_EQ(document.undoStack()->count(), 2);
    EXPECT_EQ(document.undoStack()->undoText(), "1ページのリンク1");

    // The link step undoes to the loaded text to2 without touching the message, and the typing
    // step then undoes back to m1.
    document.undo();
    EXPECT_EQ(document.page(0).links[0].text, "to2");
    EXPECT_EQ(document.page(0).message, "Mhell");
    document.undo();
    EXPECT_EQ(document.page(0).message, "m1");
    document.redo();
    document.redo();
    EXPECT_EQ(document.page(0).message, "Mhell");
    EXPECT_EQ(document.page(0).links[0].text, "ab");
}

// Random runs of typing in every field kind and of page commands: after every
// prefix of a run, undoing every step and redoing them all passes through the
// same stories the run passed through, and no undo touches a row its step did not.
TEST_F(StoryDocumentTest, undoAllAndRedoAllRetraceEveryRunOfTypingAndPageCommands)
{
    // Twelve fixed seeds make the runs repeatable. Each seed reloads a 30-page story, so indexes
    // 30 and 31, which pick(32) can reach, start empty.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        load(NumberedStory(30));
        std::mt19937 random(seed);
        // pick(n) gives 0..n-1 by modulo.
        auto pick = [&random](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
        // bytesAt holds the expected file bytes at each stack index, and rowsOfStep the rows each
        // step has ever changed, both keyed by that index.
        std::map<int, std::string> bytesAt{{0, document.fileBytes()}};
        std::map<int, std::set<int>> rowsOfStep;
        // The typing cursor persists across operations, so keystrokes can continue one run.
        int cursorPage = 0;
        std::size_t cursor = 0;
        for (int op = 0; op < 40; ++op) {
            const Story before = document.story();
            const int page = pick(32);
            switch (pick(11)) {
            case 0: case 1: case 2: {  // typing and backspaces at a cursor, or an edit elsewhere
                const std::string& message = document.page(cursorPage).message;
                // Other operations may have shortened the message under the cursor, so the cursor
                // is clamped before use.
                cursor = std::min(cursor, message.size());
                if (pick(3) == 0) {
                    cursorPage = page;
                    const std::string& other = document.page(page).message;
                    cursor = static_cast<std::size_t>(pick(static_cast<int>(other.size()) + 1));
                    // At most the characters that remain after the cursor can be removed, so the
                    // random 0..2 is capped there. The inserted text is zero to two x's.
                    const std::size_t removed = std::min<std::size_t>(other.size() - cursor, static_cast<std::size_t>(pick(3)));
                    document.replaceInMessage(page, cursor, removed, std::string(static_cast<std::size_t>(pick(3)), 'x'));
                } else if (pick(3) == 0 && cursor > 0) {
                    // Backspace: the character before the cursor is removed and the cursor steps
                    // back.
                    document.replaceInMessage(cursorPage, --cursor, 1, "");
                } else {
                    document.replaceInMessage(cursorPage, cursor++, 0, "y");
                }
                break;
            }
            case 3: document.setLinkText(page, pick(LinkCount), std::string(static_cast<std::size_t>(pick(4)), 'k')); break;
            // Targets are drawn from 1..99.
            case 4: document.setLinkTarget(page, pick(LinkCount), 1 + pick(99)); break;
            case 5: document.setTimerSeconds(page, pick(300)); break;
            case 6: document.setTitle("title" + std::to_string(pick(3))); break;
            case 7: document.insertPage(page); break;
            case 8: document.deletePage(page); break;
            case 9: document.copyPage(pick(32)); document.pastePage(page); break;
            // pick(11) gave 10 here. The clock moves on by TypingPause or not at all, then the
            // typing run is closed.
            default: now += pick(2) ? StoryDocument::TypingPause : std::chrono::milliseconds(0); document.closeTyping(); break;
            }
            const int top = document.undoStack()->index();
            // An operation that merges into the top step, or makes none, leaves the index
            // unchanged. Its bytes then overwrite that index's entry, and its rows join that
            // step's set.
            bytesAt[top] = document.fileBytes();
            for (int row : RowsBetween(before, document.story()))
                rowsOfStep[top].insert(row);

            // Through the stack itself, so that typing goes on into the top step afterwards.
            for (int k = top; k > 0; --k) {
                const Story above = document.story();
                document.undoStack()->undo();
                ASSERT_EQ(document.undoStack()->index(), k - 1);
                ASSERT_EQ(document.fileBytes(), bytesAt[k - 1]) << "undo down to step " << k - 1 << " after op " << op;
                for (int row : RowsBetween(above, document.story()))
                    ASSERT_TRUE(rowsOfStep[k].count(row)) << "undoing step " << k << " changed row " << row;
            }
            // Redoing every step must pass through the recorded bytes again, ending at the top of
            // the stack where the next operation continues.
            for (int k = 1; k <= top; ++k) {
                document.undoStack()->redo();
                ASSERT_EQ(document.fileBytes(), bytesAt[k]) << "redo up to step " << k << " after op " << op;
            }
        }
    }
}

} // namespace
} // namespace qor
