// Recovery copies in the window: kept after a change, gone after save and
// after "いいえ(&N)" at close or a discarding Open, offered when a story with
// a left copy is opened or at start-up for a never-saved story.
#include <memory>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QLabel>
#include <QTest>

#include "editor/autosaver.h"
#include "editor/recovery_copy.h"
#include "window_fixture.h"

namespace qor::testing {
namespace {

using Answer = Interaction::Answer;

// This is the text of the yes/no box offered when a single left copy differs from the story being
// opened.
const QString RecoveryQuestion = QStringLiteral("保存されていない変更が見つかりました。復元しますか?");

Story StoryWithMessage(const std::string& message)
{
    Story story;
    story.title = "recovery";
    story.pages[0].message = message;
    return story;
}

class RecoveryCommandsTest : public WindowTest {
protected:
    // Copies are looked for in data/recovery under the fixture's folder.
    void SetUp() override { recoveryFolder = dir.path() + QStringLiteral("/data/recovery"); }

    // The copy in the first slot of a story, as a window that died left it.
    QString copyPath(const std::string& story) const
    {
        // Slot 1 is the slot the first window to claim a story gets; a second living window on the
        // same story gets slot 2.
        return recoveryFolder + QLatin1Char('/') + RecoveryCopyName(QString::fromStdString(story), 1);
    }
    void leaveCopy(const std::string& story, const std::string& bytes) const
    {
        // Claiming and writing through RecoveryCopy puts the bytes exactly where a window would,
        // so opening treats them as a left-over copy.
        RecoveryCopy copy(recoveryFolder);
        ASSERT_TRUE(copy.claim(QString::fromStdString(story)));
        copy.write(bytes);
    }
    void shortenDelay()
    {
        Autosaver* saver = window->findChild<Autosaver*>();
        ASSERT_NE(saver, nullptr);
        // A delay of 20 lets the autosave copy appear well within the 3000 ms that the wait below
        // allows.
        saver->setDelay(20);
    }
    void typeAndWaitForCopy(const std::string& story, const char* text)
    {
        QTest::keyClicks(messageEdit(), text);
        // Right after the keys the copy must still be missing, which shows it is written only once
        // the delay has run.
        EXPECT_FALSE(QFile::exists(copyPath(story))) << "no write on the keystroke itself";
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copyPath(story)), 3000);
    }
    std::string copyBytes(const std::string& story) const { return readBytes(copyPath(story).toStdString()); }
};

TEST_F(RecoveryCommandsTest, aChangeIsCopiedAfterTheDelayAndSavingRemovesTheCopy)
{
    const std::string file = writeStory(QStringLiteral("a.qor"), StoryWithMessage("start"));
    open({QString::fromStdString(file)});
    shortenDelay();
    typeAndWaitForCopy(file, "typed ");
    // The copy holds the whole current story in the story file format, and the label reports the
    // copy, while the story file keeps its opened bytes.
    EXPECT_EQ(copyBytes(file), WriteStory(window->document().story()));
    EXPECT_TRUE(child<QLabel>(QStringLiteral("saveStateLabel"))->text().contains(QStringLiteral("復元用のコピー: ")));
    EXPECT_EQ(readBytes(file), WriteStory(StoryWithMessage("start"))) << "the story file is not touched";

    // Saving writes the story and removes the copy without any dialog.
    action("saveAction")->trigger();
    EXPECT_FALSE(QFile::exists(copyPath(file)));
    EXPECT_EQ(readBytes(file), WriteStory(window->document().story()));
    EXPECT_TRUE(interaction.calls.empty());
}

TEST_F(RecoveryCommandsTest, aNeverSavedStoryIsCopiedAndFollowsItsFileOnSaveAs)
{
    open();
    shortenDelay();
    typeAndWaitForCopy({}, "new story");
    // A story with no file name keeps its copy in the slot named unsaved.qor.
    EXPECT_TRUE(copyPath({}).endsWith(QStringLiteral("/unsaved.qor")));

    const std::string file = path(QStringLiteral("named.qor"));
    // Save on an unnamed story asks for a file name. Once saved there, later changes are copied
    // into the new file's slot instead.
    interaction.fileAnswers.push_back(QString::fromStdString(file));
    action("saveAction")->trigger();
    EXPECT_FALSE(QFile::exists(copyPath({})));
    typeAndWaitForCopy(file, "!");
}

TEST_F(RecoveryCommandsTest, throwingChangesAwayRemovesTheCopy)
{
    const std::string file = writeStory(QStringLiteral("a.qor"), StoryWithMessage("start"));
    const std::string other = writeStory(QStringLiteral("b.qor"), StoryWithMessage("other"));

    // "いいえ(&N)" at close.
    open({QString::fromStdString(file)});
    shortenDelay();
    typeAndWaitForCopy(file, "x");
    // Closing with unsaved changes asks yes/no/cancel. No throws the changes away and the copy
    // goes with them, and destroying the window afterwards does not write it back.
    window->show();
    interaction.yesNoCancelAnswers.push_back(Answer::No);
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(QFile::exists(copyPath(file)));
    window.reset();
    EXPECT_FALSE(QFile::exists(copyPath(file))) << "nothing written on the way out";

    // Open after agreeing to discard.
    open({QString::fromStdString(file)});
    shortenDelay();
    typeAndWaitForCopy(file, "y");
    // Open first asks whether to discard and then asks for the file. After No, the old story's
    // copy is removed and the other story is loaded.
    interaction.yesNoCancelAnswers.push_back(Interaction::Answer::No);
    interaction.fileAnswers.push_back(QString::fromStdString(other));
    action("openAction")->trigger();
    EXPECT_FALSE(QFile::exists(copyPath(file)));
    EXPECT_EQ(window->document().fileName(), other);

    // New after agreeing to discard.
    typeAndWaitForCopy(other, "z");
    // New asks the same question and, after No, removes the copy of the story it replaces.
    interaction.yesNoCancelAnswers.push_back(Interaction::Answer::No);
    action("newAction")->trigger();
    EXPECT_FALSE(QFile::exists(copyPath(other)));
}

TEST_F(RecoveryCommandsTest, aLeftCopyThatDiffersIsOfferedOnOpen)
{
    const Story onDisk = StoryWithMessage("on disk");
    const Story recovered = StoryWithMessage("recovered");
    // Each case opens its own file with a differing copy left beside it, answers the question
    // once, and checks what the window shows and which files remain.
    struct Case {
        const char* name;
        Answer answer;
        bool shown;        // the recovered story is in the window
        bool copyKept;     // the copy is still in its slot
        bool keptAside;    // the copy was moved aside, unanswered
    };
    // Yes loads the copy as a modified story and keeps it until a save, No removes it, and closing
    // the box moves it aside to a .kept-1 name.
    const Case cases[] = {
        {"yes", Answer::Yes, true, true, false},
        {"no", Answer::No, false, false, false},
        {"box closed", Answer::Cancel, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh ScriptedInteraction for each case keeps the recorded calls to this case's open.
        interaction = ScriptedInteraction();
        const std::string file = writeStory(QString::fromLatin1(c.name) + QStringLiteral(".qor"), onDisk);
        leaveCopy(file, WriteStory(recovered));
        interaction.yesNoAnswers.push_back(c.answer);
        open({QString::fromStdString(file)});

        ASSERT_EQ(interaction.kinds(), std::vector<std::string>{"yesno"});
        EXPECT_EQ(interaction.calls[0].text, RecoveryQuestion);
        EXPECT_EQ(window->document().story(), c.shown ? recovered : onDisk);
        EXPECT_EQ(window->document().isModified(), c.shown);
        EXPECT_EQ(window->document().fileName(), file);
        // In no case is the story file rewritten on open.
        EXPECT_EQ(readBytes(file), WriteStory(onDisk)) << "the file waits for a save";
        EXPECT_EQ(QFile::exists(copyPath(file)), c.copyKept);
        EXPECT_EQ(QFile::exists(copyPath(file) + QStringLiteral(".kept-1")), c.keptAside);
    }
}

TEST_F(RecoveryCommandsTest, aCopyEqualToTheFileIsRemovedWithoutAQuestion)
{
    const std::string file = writeStory(QStringLiteral("a.qor"), StoryWithMessage("same"));
    // A copy whose bytes match the file is dropped at open without asking, and the story stays
    // unmodified.
    leaveCopy(file, WriteStory(StoryWithMessage("same")));
    open({QString::fromStdString(file)});
    EXPECT_TRUE(interaction.calls.empty());
    EXPECT_FALSE(QFile::exists(copyPath(file)));
    EXPECT_FALSE(window->document().isModified());
}

TEST_F(RecoveryCommandsTest, aNeverSavedStoryLeftBehindIsOfferedAtStartUp)
{
    const Story recovered = StoryWithMessage("never saved");
    // An empty story name puts the copy in the unsaved slot. Opening with no file offers it, and
    // Yes loads it as modified and still unnamed.
    leaveCopy({}, WriteStory(recovered));
    interaction.yesNoAnswers.push_back(Answer::Yes);
    open();
    ASSERT_EQ(interaction.kinds(), std::vector<std::string>{"yesno"});
    EXPECT_EQ(window->document().story(), recovered);
    EXPECT_TRUE(window->document().isModified());
    EXPECT_FALSE(window->document().hasFileName());
}

TEST_F(RecoveryCommandsTest, aDamagedCopyIsSetAsideAndTheStartGoesOn)
{
    const Story onDisk = StoryWithMessage("on disk");
    const std::string file = writeStory(QStringLiteral("a.qor"), onDisk);
    // Bytes that do not parse as a story are moved, unchanged, to a .damaged-1 name, and a message
    // tells where. The story on disk then opens as if no copy were there.
    leaveCopy(file, "\"not a story\"\r\n");
    open({QString::fromStdString(file)});

    ASSERT_EQ(interaction.kinds(), std::vector<std::string>{"message"});
    const QString aside = copyPath(file) + QStringLiteral(".damaged-1");
    EXPECT_TRUE(interaction.calls[0].text.contains(aside)) << interaction.calls[0].text.toStdString();
    EXPECT_EQ(readBytes(aside.toStdString()), "\"not a story\"\r\n");
    EXPECT_FALSE(QFile::exists(copyPath(file)));
    EXPECT_EQ(window->document().story(), onDisk);
    EXPECT_FALSE(window->document().isModified());
}

TEST_F(RecoveryCommandsTest, aSecondWindowOnTheStoryLeavesTheFirstOnesCopyAlone)
{
    const std::string file = writeStory(QStringLiteral("a.qor"), StoryWithMessage("start"));
    open({QString::fromStdString(file)});
    shortenDelay();
    typeAndWaitForCopy(file, "first");
    const std::string firstCopy = copyBytes(file);

    // Moving the window out of the fixture keeps the first window alive with its slot claimed
    // while open() builds a second one.
    auto first = std::move(window);
    open({QString::fromStdString(file)});
    // Slot 1 belongs to a living window, so opening the same story again asks nothing, and the
    // second window writes to slot 2.
    EXPECT_TRUE(interaction.calls.empty()) << "a living window's copy is not offered";
    shortenDelay();
    const QString secondCopy = recoveryFolder + QLatin1Char('/') + RecoveryCopyName(QString::fromStdString(file), 2);
    QTest::keyClicks(messageEdit(), "second");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(secondCopy), 3000);
    EXPECT_EQ(copyBytes(file), firstCopy);

    window->show();
    interaction.yesNoCancelAnswers.push_back(Answer::No);
    // The second window's No at close removes only its own slot-2 copy; the first window's copy
    // keeps its bytes.
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(QFile::exists(secondCopy));
    EXPECT_EQ(copyBytes(file), firstCopy);
    window.reset();
    first.reset();
}

} // namespace
} // namespace qor::testing

namespace qor::testing {
namespace {

class RecoveryListTest : public RecoveryCommandsTest {
protected:
    // Copies left by windows that died, each in its own slot of its story.
    void leaveCopies(const std::vector<std::pair<std::string, Story>>& copies)
    {
        // All copies are held until the loop ends, so copies of one story each claim a separate
        // slot, as two windows open at once would. The files stay after the holders go.
        std::vector<std::unique_ptr<RecoveryCopy>> held;
        for (const auto& [story, bytes] : copies) {
            held.push_back(std::make_unique<RecoveryCopy>(recoveryFolder));
            ASSERT_TRUE(held.back()->claim(QString::fromStdString(story)));
            held.back()->write(WriteStory(bytes));
        }
    }
    // Only *.qor files are counted, so copies moved aside under .kept or .damaged names are not.
    QStringList copiesLeft() const
    {
        return QDir(recoveryFolder).entryList({QStringLiteral("*.qor")}, QDir::Files, QDir::Name);
    }
};

// A second window's copy of the same story is offered too: every copy that
// differs from the file, in a list, and none removed unless the author says so.
TEST_F(RecoveryListTest, openingAStoryOffersEveryCopyLeftOfIt)
{
    const Story onDisk = StoryWithMessage("on disk");
    const std::string file = writeStory(QStringLiteral("a.qor"), onDisk);
    leaveCopies({{file, StoryWithMessage("first window")}, {file, StoryWithMessage("second window")}});
    ASSERT_EQ(copiesLeft().size(), 2);

    // Closed: both stay for the next time.
    interaction.recoveryPicks.push_back({Interaction::RecoveryChoice::Close, -1});
    // With more than one copy of the story, the window shows the recovery list instead of the
    // yes/no box. Close leaves the story from disk and both copies in place.
    open({QString::fromStdString(file)});
    ASSERT_EQ(interaction.kinds(), std::vector<std::string>{"recovery"});
    ASSERT_EQ(interaction.recoveryLists[0].size(), 2u);
    EXPECT_EQ(interaction.recoveryLists[0][0].story, QString::fromStdString(file));
    EXPECT_TRUE(interaction.recoveryLists[0][1].written.isValid());
    EXPECT_EQ(window->document().story(), onDisk);
    window.reset();
    EXPECT_EQ(copiesLeft().size(), 2) << "nothing removed unoffered or unanswered";

    // Discard the first, restore the second.
    interaction = ScriptedInteraction();
    // Each pick answers one showing of the list. Discard removes entry 0, the first window's copy,
    // and the list comes back with one entry. Restore of entry 0 then loads the second window's
    // story.
    interaction.recoveryPicks.push_back({Interaction::RecoveryChoice::Discard, 0});
    interaction.recoveryPicks.push_back({Interaction::RecoveryChoice::Restore, 0});
    open({QString::fromStdString(file)});
    ASSERT_EQ(interaction.recoveryLists.size(), 2u);
    EXPECT_EQ(interaction.recoveryLists[1].size(), 1u) << "the discarded copy is off the list";
    EXPECT_EQ(window->document().story(), StoryWithMessage("second window"));
    EXPECT_TRUE(window->document().isModified());
    EXPECT_EQ(window->document().fileName(), file);
    EXPECT_EQ(copiesLeft().size(), 1) << "the restored copy stays until the story is saved";
}

// A start without a story after a crash offers the copies of every story,
// each named by its file.
TEST_F(RecoveryListTest, aStartWithoutAStoryOffersTheCopiesOfEveryStory)
{
    const std::string a = writeStory(QStringLiteral("a.qor"), StoryWithMessage("a on disk"));
    const std::string b = writeStory(QStringLiteral("b.qor"), StoryWithMessage("b on disk"));
    const std::string same = writeStory(QStringLiteral("same.qor"), StoryWithMessage("same"));
    leaveCopies({{a, StoryWithMessage("a changed")},
                 {b, StoryWithMessage("b changed")},
                 {same, StoryWithMessage("same")},
                 {{}, StoryWithMessage("never saved")}});
    // A start with no story offers copies of every story found, but leaves out the one equal to
    // its file. Sorting puts the unnamed copy's empty name first.
    interaction.recoveryPicks.push_back({Interaction::RecoveryChoice::Close, -1});
    open();
    ASSERT_EQ(interaction.recoveryLists.size(), 1u);
    QStringList stories;
    for (const RecoveryOffer& offer : interaction.recoveryLists[0])
        stories.append(offer.story);
    stories.sort();
    EXPECT_EQ(stories, (QStringList{QString(), QString::fromStdString(a), QString::fromStdString(b)}))
            << "a copy equal to its file is no offer";
    window.reset();

    interaction = ScriptedInteraction();
    // A start answered only with Close is run once more to learn the order of the offers, so the
    // restore below finds b's index instead of assuming a position.
    const std::vector<RecoveryOffer> offered = [&] {
        interaction.recoveryPicks.push_back({Interaction::RecoveryChoice::Close, -1});
        open();
        return interaction.recoveryLists[0];
    }();
    window.reset();
    int ofB = -1;
    for (std::size_t i = 0; i < offered.size(); ++i)
        if (offered[i].story == QString::fromStdString(b))
            ofB = static_cast<int>(i);
    ASSERT_GE(ofB, 0);
    interaction = ScriptedInteraction();
    // Restoring b's copy from a start without a story opens b under its own name, marked modified,
    // and Save writes the recovered text to b.
    interaction.recoveryPicks.push_back({Interaction::RecoveryChoice::Restore, ofB});
    open();
    EXPECT_EQ(window->document().fileName(), b);
    EXPECT_EQ(window->document().story(), StoryWithMessage("b changed"));
    EXPECT_TRUE(window->document().isModified());
    action("saveAction")->trigger();
    EXPECT_EQ(readBytes(b), WriteStory(StoryWithMessage("b changed")));
}

} // namespace
} // namespace qor::testing
