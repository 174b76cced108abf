// Colons, characters beyond Shift_JIS and image drops in a real X window
// (run under tests/xvfb/run_in_xvfb.sh): xdotool types, pastes, clicks and
// drags as the author does, through the desktop's own keyboard and
// drag-and-drop, and the story file holds what was typed.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>

#include "app/find_window.h"
#include "app/main_window.h"
#include "editor/file_browser_panel.h"
#include "platform/file_reading.h"
#include "platform/file_writing.h"
#include "scripted_interaction.h"
#include "story/story_file.h"
#include "test_seams.h"
#include "wait_until.h"

namespace qor::testing {
namespace {

// Runs xdotool with `script`, keeping this process's event loop going (a drag
// runs its own loop here).
void XDoTool(const QStringList& script)
{
    // The script runs as a separate process, so the real pointer and keyboard reach the window
    // through the X server.
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), script);
    ASSERT_TRUE(xdotool.waitForStarted(5000));
    // Polling through WaitUntil keeps this process handling events while xdotool runs; a blocking
    // wait would leave the window deaf to the input it is sent. The cap is 30 seconds.
    ASSERT_TRUE(WaitUntil([&] { return xdotool.state() == QProcess::NotRunning; }, 30000));
    // On a nonzero exit the message carries what xdotool printed on its error stream.
    EXPECT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
    // A condition that never holds makes this a 200 ms pause that still processes events.
    WaitUntil([] { return false; }, 200);  // the last events arrive
}

// Returns the words of one mousemove to a global point, so scripts can chain several moves into
// one xdotool run.
QStringList MoveTo(const QPoint& p)
{
    return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())};
}

// A click at a point of `widget`, its centre by default.
void Click(QWidget* widget, std::optional<QPoint> at = std::nullopt)
{
    // The widget point is mapped to screen coordinates because xdotool moves the real pointer; the
    // 0.2 s pause lets the widget see the pointer arrive before the press.
    XDoTool(MoveTo(widget->mapToGlobal(at.value_or(widget->rect().center())))
            + QStringList{QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("click"), QStringLiteral("1")});
}

// A press, a drag in steps and a release, as a hand does it.
void Drag(const QPoint& from, const QPoint& to)
{
    QStringList script = MoveTo(from);
    script << "sleep" << "0.3" << "mousedown" << "1" << "sleep" << "0.3";
    // Four 6-pixel steps to the right, 24 pixels in all, move the held pointer slowly enough for
    // the press to become a drag before it heads for the target.
    for (int step = 1; step <= 4; ++step)
        script << MoveTo(from + QPoint(step * 6, 0)) << "sleep" << "0.1";
    // A stop halfway, one on the target and a final 3-pixel nudge give the target moves over it
    // before the release.
    script << MoveTo((from + to) / 2) << "sleep" << "0.3" << MoveTo(to) << "sleep" << "0.3" << MoveTo(to + QPoint(3, 3))
           << "sleep" << "0.5" << "mouseup" << "1";
    XDoTool(script);
}

void Keys(const QStringList& keys)
{
    // Each word is one key or chord in xdotool's names, with 40 ms between them.
    XDoTool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} + keys);
}

void Type(const QString& text)
{
    // The text is typed as characters, so non-ASCII characters arrive as the desktop's keyboard
    // produces them.
    XDoTool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

// Each test runs on a real window opened on a story file inside a temporary home.
class RealWindowText : public ::testing::Test {
protected:
    // The temporary home holds the settings, the cache and the Desktop and story folders, and
    // serves as HOME for the window.
    QTemporaryDir home;
    ScriptedInteraction interaction;
    RecordingOpener opener;
    FakeRegistrar registrar;
    std::unique_ptr<MainWindow> window;
    QString storyFolder;
    // Path of the story file that the window opens and that saved() reads back.
    std::string file;

    void SetUp() override
    {
        // Under any other platform, such as offscreen, xdotool has no window to reach, so the test
        // is skipped.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X display (tests/xvfb/run_in_xvfb.sh)";
        // The panel starts on the desktop folder: a Desktop in a home of the test's own.
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Desktop")));
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("story")));
        // HOME and the XDG folders point into the temporary home, so the desktop folder and any
        // desktop settings come from there.
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        storyFolder = home.filePath(QStringLiteral("story"));
        Story story;
        // Page 0 starts empty so the typed text is its whole message; page 1 has text so it shows
        // as a second entry to click.
        story.pages[0].message = "";
        story.pages[1].message = "two";
        file = QDir(storyFolder).filePath(QStringLiteral("story.qor")).toStdString();
        // The file exists before start(), which hands its path to the window as an argument.
        WriteFile(file, WriteStory(story), InPlace);
        start();
    }

    void start()
    {
        // The old window is destroyed first, so only one window is on screen and a restart reads
        // the file afresh.
        window.reset();
        WindowSeams seams = SeamsIn(home, interaction, opener, registrar);
        seams.arguments = {QString::fromStdString(file)};
        window = std::make_unique<MainWindow>(seams);
        window->show();
        window->activateWindow();
        // xdotool's keys go to the active window, so nothing is typed before this window is
        // active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        WaitUntil([] { return false; }, 300);  // the window settles on the screen
    }

    template <typename Widget>
    Widget* part(const char* name) const
    {
        // Looks a child up by object name; the result is null when no child has that name.
        return window->findChild<Widget*>(QLatin1String(name));
    }
    QPlainTextEdit* messageEdit() const { return part<QPlainTextEdit>("messageEdit"); }
    QListWidget* pageList() const { return part<QListWidget>("pageList"); }

    void clickEntry(int row)
    {
        QListWidget* list = pageList();
        // The entry is scrolled into view first, because a row outside the viewport has no point
        // on screen to click.
        list->scrollToItem(list->item(row));
        Click(list->viewport(), list->visualItemRect(list->item(row)).center());
        // The click only counts once the window's current page has followed it.
        ASSERT_TRUE(WaitUntil([&] { return window->currentPage() == row; }, 5000));
    }

    // Reads the file back from disk, so it shows what the last save actually wrote.
    Story saved() const { return *LoadStoryFile(file).story; }

    void screenshot(const QString& name) const
    {
        WaitUntil([] { return false; }, 300);  // painted on the screen as it is now
        const QString folder = QStringLiteral(QOR_SCREENSHOT_DIR);
        QDir().mkpath(folder);
        // grabWindow captures the window as it is painted on the screen, under QOR_SCREENSHOT_DIR.
        EXPECT_TRUE(window->screen()->grabWindow(window->winId()).save(folder + QLatin1Char('/') + name));
    }
};

TEST_F(RealWindowText, aColonBeforeALineBreakAndCharactersBeyondShiftJisComeBackAsTyped)
{
    // The click on entry 0 puts page 0 in the editor before typing starts.
    clickEntry(0);
    Click(messageEdit());
    Type(QStringLiteral("He said:"));
    Keys({QStringLiteral("Return")});
    Type(QStringLiteral("hello"));
    // A colon before a line break is stored as "&#58;" and the break as "::", so "He said:",
    // Return, "hello" becomes "He said&#58;::hello".
    ASSERT_TRUE(WaitUntil([&] { return window->document().page(0).message == "He said&#58;::hello"; }, 5000))
            << window->document().page(0).message;
    Keys({QStringLiteral("ctrl+s")});
    // The file already has a name, so Ctrl+S saves without a dialog; the cleared modified flag
    // shows the save is done.
    ASSERT_TRUE(WaitUntil([&] { return !window->document().isModified(); }, 5000));
    EXPECT_EQ(saved().pages[0].message, "He said&#58;::hello");

    // A new window reads the saved file, and the message shows the colon and the line break again.
    start();  // opened again
    EXPECT_EQ(messageEdit()->toPlainText(), QStringLiteral("He said:\nhello"));

    // Pasted at the end of the message, as from another program.
    QApplication::clipboard()->setText(QStringLiteral("Caf\u00E9 \u2014 ok"));
    Click(messageEdit());
    // Ctrl+End goes to the end of the message, Return adds a line and Ctrl+V pastes there.
    Keys({QStringLiteral("ctrl+End"), QStringLiteral("Return"), QStringLiteral("ctrl+v")});
    // The pasted é and dash are stored as references, after a "::" for the added line break.
    ASSERT_TRUE(WaitUntil([&] { return window->document().page(0).message == "He said&#58;::hello::Caf&#233; &#8212; ok"; },
                          5000))
            << window->document().page(0).message;
    // The status bar names the reference a character was stored as.
    EXPECT_TRUE(window->statusBar()->currentMessage().contains(QStringLiteral("(&#233;)")))
            << window->statusBar()->currentMessage().toStdString();
    // Leaving page 0 and coming back reloads the editor from the stored message, so the references
    // show again as their characters.
    clickEntry(1);
    clickEntry(0);
    EXPECT_EQ(messageEdit()->toPlainText(), QStringLiteral("He said:\nhello\nCaf\u00E9 \u2014 ok"));
    // The entry is "01>" and the message with breaks shown as "::"; "He said:" before a break
    // therefore reads ":::".
    EXPECT_EQ(pageList()->item(0)->text(), QStringLiteral("01>He said:::hello::Caf\u00E9 \u2014 ok"));
    screenshot(QStringLiteral("typed-text-message.png"));

    // Find "Café": typed into the find window as pasted text.
    QApplication::clipboard()->setText(QStringLiteral("Caf\u00E9"));
    Keys({QStringLiteral("ctrl+f")});
    auto* finder = window->findChild<FindWindow*>();
    ASSERT_TRUE(WaitUntil([&] { return finder && finder->isVisible(); }, 5000));
    // The find window is its own top-level window, so it must be active before xdotool's keys can
    // reach it.
    finder->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(finder));
    Keys({QStringLiteral("ctrl+v"), QStringLiteral("Return")});
    auto* status = finder->findChild<QLabel*>(QStringLiteral("statusLabel"));
    // The status label counts the matches, here one.
    EXPECT_TRUE(WaitUntil([&] { return status->text() == QStringLiteral("1 \u4EF6"); }, 5000)) << status->text().toStdString();
    EXPECT_EQ(finder->findChild<QLineEdit*>(QStringLiteral("patternEdit"))->text(), QStringLiteral("Caf\u00E9"));
    screenshot(QStringLiteral("typed-text-found.png"));
}

TEST_F(RealWindowText, aDroppedPngAndAJpgCopiedFromElsewhereEndUpInTheStoryFolder)
{
    // The bytes are written as given; the test only compares the copied file with them.
    const QByteArray png = QByteArray::fromHex(
            "89504e470d0a1a0a0000000d4948445200000001000000010806000000"
            "1f15c4890000000d49444154789c6360f8cfc0f01f0005000201e2215bc30000000049454e44ae426082");
    const QByteArray jpg = QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000ffd9");
    // hall.png is placed inside the story's folder and door.jpg on the desktop, outside it, so
    // each drop takes a different path.
    for (const auto& [path, bytes] : {std::pair{QDir(storyFolder).filePath(QStringLiteral("hall.png")), png},
                                      std::pair{home.filePath(QStringLiteral("Desktop/door.jpg")), jpg}}) {
        QFile image(path);
        ASSERT_TRUE(image.open(QIODevice::WriteOnly));
        image.write(bytes);
    }
    clickEntry(0);
    part<QPushButton>("panelToggle")->click();  // the panel, on the desktop folder
    auto* list = part<QListView>("fileList");
    ASSERT_TRUE(list);
    // Finds a file by its shown name in column 0 under the list's root, or returns an invalid
    // index while it is not listed.
    auto item = [list](const QString& name) {
        const QModelIndex root = list->rootIndex();
        for (int row = 0; row < list->model()->rowCount(root); ++row)
            if (list->model()->index(row, 0, root).data().toString() == name)
                return list->model()->index(row, 0, root);
        return QModelIndex();
    };
    auto dragOnto = [&](const QString& name, QWidget* target) {
        // Waits until the entry is listed and laid out, since the listing may fill in after the
        // panel shows.
        ASSERT_TRUE(WaitUntil([&] { return item(name).isValid() && list->visualRect(item(name)).isValid(); }, 5000))
                << name.toStdString();
        // A further 300 ms for the list to settle before the drag starts.
        WaitUntil([] { return false; }, 300);
        Drag(list->viewport()->mapToGlobal(list->visualRect(item(name)).center()),
             target->mapToGlobal(target->rect().center()));
    };

    // From the desktop, outside the story's folder: answered "コピー".
    interaction.choiceAnswers = {0};
    dragOnto(QStringLiteral("door.jpg"), messageEdit());
    // The drop inserts an IMG tag that names the file by its name alone.
    ASSERT_TRUE(WaitUntil([&] { return messageEdit()->toPlainText() == QStringLiteral("<IMG SRC=door.jpg border=0>"); }, 5000))
            << messageEdit()->toPlainText().toStdString();
    // The only question asked was the copy choice.
    ASSERT_EQ(interaction.kinds(), std::vector<std::string>{"choice"});
    QFile copied(QDir(storyFolder).filePath(QStringLiteral("door.jpg")));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), jpg);
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("Desktop/door.jpg")))) << "the dragged file stays";

    // From the story's own folder: a PNG onto a link text, no question.
    window->findChild<FileBrowserPanel*>()->ShowFolder(storyFolder);
    dragOnto(QStringLiteral("hall.png"), part<QLineEdit>("linkTextEdit1"));
    ASSERT_TRUE(WaitUntil([&] { return window->document().page(0).links[0].text == "<IMG SRC=hall.png border=0>"; }, 5000))
            << window->document().page(0).links[0].text;
    // The call count is still one: a file already in the story's folder is used without a
    // question.
    EXPECT_EQ(interaction.calls.size(), 1u);
    // The story has a file name, so saving writes it without a dialog.
    window->findChild<QAction*>(QStringLiteral("saveAction"))->trigger();
    const Story story = saved();
    EXPECT_EQ(story.pages[0].message, "<IMG SRC=door.jpg border=0>");
    EXPECT_EQ(story.pages[0].links[0].text, "<IMG SRC=hall.png border=0>");
    screenshot(QStringLiteral("image-drops.png"));
}

} // namespace
} // namespace qor::testing
