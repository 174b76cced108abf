// The recovery folder: where a story's copy lives, that two windows on one
// story never touch each other's copy, that a dead window's copy is found
// again, and the autosaver's timing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "editor/autosaver.h"
#include "editor/recovery_copy.h"
#include "platform/file_error.h"
#include "platform/file_reading.h"

namespace {

using qor::Autosaver;
using qor::RecoveryCopy;
using qor::RecoveryCopyName;

// Each test gets a fresh temporary directory. The recovery folder sits two levels below it, under
// data/recovery, while story paths sit directly in it.
class RecoveryCopyTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString folder() const { return dir.path() + QStringLiteral("/data/recovery"); }
    QString storyPath(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    static std::string contents(const QString& path)
    {
        // A file that cannot be read shows as an empty string plus a failed expectation in the
        // calling test.
        std::string bytes;
        EXPECT_TRUE(qor::ReadWholeFile(QFile::encodeName(path).toStdString(), bytes)) << path.toStdString();
        return bytes;
    }
    QStringList files() const
    {
        // Hidden files are listed too and sorted by name, so the comparisons see every file the
        // copy leaves behind, the lock included.
        return QDir(folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

TEST_F(RecoveryCopyTest, namesOneCopyPerStoryFileWhateverTheWayToIt)
{
    ASSERT_TRUE(QDir().mkpath(storyPath(QStringLiteral("sub"))));
    // a.qor is created so that the symbolic link and the .. path resolve to a real file.
    QFile(storyPath(QStringLiteral("a.qor"))).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(storyPath(QStringLiteral("a.qor")), storyPath(QStringLiteral("link.qor"))));
    // Every case is compared with the name for a.qor in slot 1. The .. path, the link and the
    // relative path all name that same copy. Another slot, another file, a different letter case
    // or no path each name a different copy.
    const QString a = RecoveryCopyName(storyPath(QStringLiteral("a.qor")), 1);

    struct Case {
        QString path;
        int slot;
        bool sameAsA;
    };
    const Case cases[] = {
        {storyPath(QStringLiteral("sub/../a.qor")), 1, true},
        {storyPath(QStringLiteral("link.qor")), 1, true},
        {QDir::current().relativeFilePath(storyPath(QStringLiteral("a.qor"))), 1, true},
        {storyPath(QStringLiteral("a.qor")), 2, false},
        {storyPath(QStringLiteral("b.qor")), 1, false},
        {storyPath(QStringLiteral("A.qor")), 1, false},
        {QString(), 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecoveryCopyName(c.path, c.slot) == a, c.sameAsA) << c.path.toStdString() << " slot " << c.slot;

    // With no path the name is unsaved.qor. Slots above 1 add -slot before .qor, for saved stories
    // too.
    EXPECT_EQ(RecoveryCopyName(QString(), 1), QStringLiteral("unsaved.qor"));
    EXPECT_EQ(RecoveryCopyName(QString(), 3), QStringLiteral("unsaved-3.qor"));
    EXPECT_TRUE(RecoveryCopyName(storyPath(QStringLiteral("a.qor")), 2).endsWith(QStringLiteral("-2.qor")));
}

TEST_F(RecoveryCopyTest, writesReadsRemovesAndSetsAsideTheClaimedCopy)
{
    RecoveryCopy copy(folder());
    ASSERT_TRUE(copy.claim(storyPath(QStringLiteral("a.qor"))));
    // Claiming picks the copy's name and makes the folder unreadable to group and others, but
    // writes no copy yet.
    EXPECT_FALSE(copy.exists());
    EXPECT_EQ(QFileInfo(folder()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0)
            << "the folder is the user's alone";

    copy.write("first");
    // The length 9 is given because the bytes hold a NUL, where the char* constructor would stop.
    // A write replaces the whole of the earlier contents.
    copy.write(std::string("second\0\x82\xA0", 9));
    std::string bytes;
    ASSERT_TRUE(copy.read(bytes));
    EXPECT_EQ(bytes, std::string("second\0\x82\xA0", 9));

    const QString name = QFileInfo(copy.path()).fileName();
    // setAside renames the copy to its path plus .damaged-N, counting N up so that an earlier
    // set-aside copy is kept, and returns the new path. With no copy present it returns an empty
    // string.
    EXPECT_EQ(copy.setAside(QStringLiteral("damaged")), copy.path() + QStringLiteral(".damaged-1"));
    EXPECT_FALSE(copy.exists());
    copy.write("third");
    EXPECT_EQ(copy.setAside(QStringLiteral("damaged")), copy.path() + QStringLiteral(".damaged-2"))
            << "an earlier damaged copy is kept";
    EXPECT_EQ(contents(copy.path() + QStringLiteral(".damaged-1")), std::string("second\0\x82\xA0", 9));
    EXPECT_EQ(copy.setAside(QStringLiteral("damaged")), QString()) << "nothing to set aside";

    copy.write("fourth");
    // Removing twice is harmless. What remains afterwards is the two set-aside copies and the lock
    // file held by the claim.
    copy.remove();
    copy.remove();
    EXPECT_FALSE(copy.exists());
    EXPECT_EQ(files(), (QStringList{name + QStringLiteral(".damaged-1"), name + QStringLiteral(".damaged-2"),
                                    name + QStringLiteral(".lock")}))
            << "no half-written file is left";
}

TEST_F(RecoveryCopyTest, twoWindowsOnOneStoryKeepTheirOwnCopies)
{
    const QString story = storyPath(QStringLiteral("a.qor"));
    RecoveryCopy first(folder());
    RecoveryCopy second(folder());
    ASSERT_TRUE(first.claim(story));
    // Both claims on one story succeed, and each window gets its own path.
    ASSERT_TRUE(second.claim(story));
    EXPECT_NE(first.path(), second.path());

    first.write("first window");
    second.write("second window");
    second.remove();
    EXPECT_EQ(contents(first.path()), "first window");

    // The first window moves on to a new story: its copy stays for a later claim.
    ASSERT_TRUE(first.claim(QString()));
    // Claiming no path moves the first window to unsaved.qor and lets go of slot 1. Its copy stays
    // there, and a third window claiming the story gets it back.
    EXPECT_EQ(QFileInfo(first.path()).fileName(), QStringLiteral("unsaved.qor"));
    RecoveryCopy third(folder());
    ASSERT_TRUE(third.claim(story));
    EXPECT_TRUE(third.exists());
    std::string bytes;
    ASSERT_TRUE(third.read(bytes));
    EXPECT_EQ(bytes, "first window");
}

TEST_F(RecoveryCopyTest, theSlotOfAKilledWindowIsClaimedWithItsCopy)
{
    const QString story = storyPath(QStringLiteral("a.qor"));
    // A separate process does the claim and write, so that the process holding the lock really
    // dies.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A window that wrote its copy and died without letting go of the lock.
        RecoveryCopy copy(folder());
        // ::_exit skips destructors, so the lock is never released and stays behind just like a
        // killed window's.
        const bool ok = copy.claim(story);
        if (ok)
            copy.write("changes of the killed window");
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must have claimed and written, or the parent's claim below would prove nothing.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The lock file of slot 1 outlives the dead process.
    ASSERT_TRUE(QFile::exists(folder() + QLatin1Char('/') + RecoveryCopyName(story, 1) + QStringLiteral(".lock")));

    RecoveryCopy copy(folder());
    // A lock left by a dead process does not hold the slot: the new claim gets slot 1 and the copy
    // written there.
    ASSERT_TRUE(copy.claim(story));
    EXPECT_EQ(QFileInfo(copy.path()).fileName(), RecoveryCopyName(story, 1));
    std::string bytes;
    ASSERT_TRUE(copy.read(bytes));
    EXPECT_EQ(bytes, "changes of the killed window");
}

TEST_F(RecoveryCopyTest, aFolderThatCannotHoldCopiesFailsWithoutHarm)
{
    const QString story = storyPath(QStringLiteral("a.qor"));
    {
        // A file where the recovery folder must go.
        ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/data")));
        // A plain file at the folder's path keeps the folder from being made.
        QFile blocker(folder());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        RecoveryCopy copy(folder());
        // Every use of the unclaimed copy fails quietly except write, which throws FileError.
        EXPECT_FALSE(copy.claim(story));
        EXPECT_THROW(copy.write("x"), qor::FileError);
        // A temporary string serves as the out parameter, since its bytes are never looked at.
        EXPECT_FALSE(copy.read(*std::make_unique<std::string>()));
        copy.remove();
        EXPECT_EQ(copy.setAside(QStringLiteral("damaged")), QString());
        ASSERT_TRUE(blocker.remove());
    }
    // A folder where the copy must go.
    RecoveryCopy copy(folder());
    ASSERT_TRUE(copy.claim(story));
    // A directory made at the copy's own path makes writing throw and reading fail, with a reason
    // given through the optional second argument.
    ASSERT_TRUE(QDir().mkpath(copy.path()));
    EXPECT_THROW(copy.write("x"), qor::FileError);
    std::string reason;
    std::string bytes;
    EXPECT_FALSE(copy.read(bytes, &reason));
    EXPECT_FALSE(reason.empty());
}

class AutosaverTest : public RecoveryCopyTest {
protected:
    // The claim runs in SetUp, after all members, the copy and the saver among them, have been
    // built.
    void SetUp() override { ASSERT_TRUE(copy.claim(storyPath(QStringLiteral("a.qor")))); }
    // Declared before saver, which is built from it, because members are initialised in
    // declaration order.
    RecoveryCopy copy{folder()};
    std::string story = "v1";
    // Counts how often the saver asks for the story's bytes, which shows when serialising happens.
    int serialised = 0;
    Autosaver saver{copy, [this] {
                        ++serialised;
                        return story;
                    }};
};

TEST_F(AutosaverTest, writesOnceAfterTheDelayWithTheLatestStory)
{
    saver.setDelay(50);
    saver.storyChanged();
    // The story changes between the two notices. The saver serialises only when the delay runs
    // out, not on a change, so its one write carries v2.
    story = "v2";
    saver.storyChanged();
    EXPECT_FALSE(copy.exists()) << "no write on the change itself";
    EXPECT_EQ(serialised, 0);
    // Runs the event loop until the copy appears or 2000 ms pass, which leaves the 50 ms timer
    // room on a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(copy.exists(), 2000);
    EXPECT_EQ(contents(copy.path()), "v2");
    EXPECT_EQ(serialised, 1) << "changes during the wait join one write";
    EXPECT_FALSE(saver.isPending());

    // A change after a finished write starts a new wait and a new write.
    story = "v3";
    saver.storyChanged();
    QTRY_COMPARE_WITH_TIMEOUT(contents(copy.path()), std::string("v3"), 2000);
}

TEST_F(AutosaverTest, discardDropsThePendingWriteAndTheCopy)
{
    saver.setDelay(20);
    copy.write("old");
    saver.storyChanged();
    // discard removes the copy already written as well as the pending write. Waiting 100 ms, five
    // times the 20 ms delay, shows the timer never fires.
    saver.discard();
    EXPECT_FALSE(copy.exists());
    QTest::qWait(100);
    EXPECT_FALSE(copy.exists()) << "the pending write was dropped";
    EXPECT_EQ(serialised, 0);
}

TEST_F(AutosaverTest, flushWritesAPendingChangeAtOnce)
{
    // A flush with nothing pending writes nothing, and the saver starts at DefaultDelayMs.
    saver.flush();
    EXPECT_FALSE(copy.exists()) << "nothing pending, nothing written";
    EXPECT_EQ(saver.delay(), Autosaver::DefaultDelayMs);
    saver.storyChanged();
    // flush writes a pending change at once, without running the event loop.
    saver.flush();
    EXPECT_EQ(contents(copy.path()), "v1");
    EXPECT_FALSE(saver.isPending());
}

TEST_F(AutosaverTest, aFailedWriteIsReportedAndTriedAgainOnTheNextChange)
{
    QSignalSpy failures(&saver, &Autosaver::writeFailed);
    // A directory at the copy's path makes the write fail. The failure is reported once through
    // writeFailed, with a message as its first argument.
    ASSERT_TRUE(QDir().mkpath(copy.path()));
    saver.storyChanged();
    saver.flush();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_FALSE(failures.at(0).at(0).toString().isEmpty());

    // Once the blocker is gone, the next change is written and no further failure is reported.
    ASSERT_TRUE(QDir(copy.path()).removeRecursively());
    saver.storyChanged();
    saver.flush();
    EXPECT_EQ(failures.size(), 1);
    EXPECT_EQ(contents(copy.path()), "v1");
}

} // namespace
