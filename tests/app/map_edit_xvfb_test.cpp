// The story map under a real X server: xdotool drags with the real pointer
// from one page's box onto another, types the new link's text and presses
// Enter; the saved file holds the link. Then the keyboard alone chooses an
// arrow and deletes it. Run by ctest with the label "xvfb".
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "app/main_window.h"
#include "map/story_map_window.h"
#include "scripted_interaction.h"
#include "test_seams.h"
#include "wait_until.h"
#include "platform/file_reading.h"
#include "platform/file_writing.h"
#include "story/story_file.h"

namespace qor::testing {
namespace {

// Runs xdotool with `script`, keeping this process's events going meanwhile.
void Xdotool(const QStringList& script)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), script);
    ASSERT_TRUE(xdotool.waitForStarted(5000));
    ASSERT_TRUE(WaitUntil([&] { return xdotool.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
}

QStringList MoveTo(const QPoint& p)
{
    return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())};
}

// The real pointer pressed at `from`, moved in a few steps and let go at `to` (screen).
void Drag(const QPoint& from, const QPoint& to)
{
    QStringList script = MoveTo(from);
    script << "sleep" << "0.2" << "mousedown" << "1" << "sleep" << "0.2";
    for (int step = 1; step <= 4; ++step)
        script << MoveTo(from + (to - from) * step / 5) << "sleep" << "0.05";
    script << MoveTo(to) << "sleep" << "0.2" << "mouseup" << "1";
    Xdotool(script);
}

// The test's own home, so no settings of the user's are read or written.
void UseHome(const QTemporaryDir& home)
{
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
}

TEST(MapEditUnderXvfb, aRealDragMakesALinkThatIsSavedAndTheKeyboardDeletesAnArrow)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real X display (tests/xvfb/run_in_xvfb.sh)";

    QTemporaryDir home;
    UseHome(home);
    Story story;
    story.pages[0].message = "start";
    story.pages[0].links[0] = {"go", 2};
    story.pages[1].message = "two";
    story.pages[2].message = "three";
    story.pages[2].links[0] = {"back", 1};
    const std::string path = home.filePath("story.qor").toStdString();
    WriteFile(path, WriteStory(story), InPlace);

    ScriptedInteraction interaction;
    RecordingOpener opener;
    FakeRegistrar registrar;
    auto owned = std::make_unique<MainWindow>(SeamsIn(home, interaction, opener, registrar));
    MainWindow& window = *owned;
    window.show();
    interaction.fileAnswers = {QString::fromStdString(path)};
    window.findChild<QAction*>(QStringLiteral("openAction"))->trigger();
    window.findChild<QAction*>(QStringLiteral("storyMapAction"))->trigger();
    auto* map = window.findChild<StoryMapWindow*>();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return map->isVisible() && !map->pageBox(3).isNull(); }, 5000));
    WaitUntil([] { return false; }, 500);  // let the window settle on the screen
    map->View->ensureVisible(map->pageBox(2).united(map->pageBox(3)));
    auto onScreen = [map](const QPointF& scene) {
        return map->View->viewport()->mapToGlobal(map->View->mapFromScene(scene));
    };

    // Page 2's box onto page 3's, with the real pointer.
    auto drag = [&] { Drag(onScreen(map->pageBox(2).center()), onScreen(map->pageBox(3).center())); };
    drag();
    ASSERT_TRUE(WaitUntil([&] { return map->linkTextEditor() != nullptr; }, 5000))
            << "the link's text is asked for in place";
    // The keys go to the main window, which holds the map's dock, as they
    // would after the author's click there.
    const QString mapWindow = QString::number(window.winId());
    Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), mapWindow, QStringLiteral("type"),
             QStringLiteral("Onward")});
    Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(WaitUntil([&] { return window.document().story().pages[1].links[0].text == "Onward"; }, 5000));
    EXPECT_EQ(window.document().story().pages[1].links[0].target, 3);

    window.findChild<QAction*>(QStringLiteral("saveAction"))->trigger();
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    const StoryReadResult saved = ReadStory(bytes);
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved.story->pages[1].links[0], (Link{"Onward", 3}));

    // The keyboard alone: page 1 chosen, its first arrow, Delete.
    map->Refresh();
    map->View->choose({});
    Xdotool(MoveTo(onScreen(map->Scene->sceneRect().bottomRight() - QPointF(5, 5))));
    window.activateWindow();
    map->View->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return map->View->hasFocus(); }, 5000));
    Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), mapWindow,
             QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("sleep"), QStringLiteral("0.2"),
             QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("sleep"), QStringLiteral("0.2"),
             QStringLiteral("key"), QStringLiteral("Delete")});
    EXPECT_TRUE(WaitUntil([&] { return window.document().story().pages[0].links[0] == Link{}; }, 5000))
            << "page 1's link to page 2 is removed";

    // The window closes with a new link's editor open and focused: no crash.
    map->Refresh();
    map->View->ensureVisible(map->pageBox(2).united(map->pageBox(3)));
    drag();
    ASSERT_TRUE(WaitUntil([&] { return map->linkTextEditor() != nullptr; }, 5000));
    Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), mapWindow});
    WaitUntil([&] { return map->linkTextEditor()->hasFocus(); }, 2000);
    owned.reset();
}

// The manual's picture of editing on the map: the demo story with the map
// open beside the editor and a new link's text being typed at its arrow.
// doc/make_screenshots.sh runs it and takes the picture from the screenshots folder.
TEST(MapEditUnderXvfb, ScreenshotOfALinkBeingMadeOnTheMap)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real X display (tests/xvfb/run_in_xvfb.sh)";

    QTemporaryDir home;
    UseHome(home);
    ScriptedInteraction interaction;
    RecordingOpener opener;
    FakeRegistrar registrar;
    WindowSeams seams = SeamsIn(home, interaction, opener, registrar);
    seams.arguments = {QStringLiteral(QOR_DEMO_STORY)};
    MainWindow window(seams);
    window.move(0, 0);
    window.show();
    window.showPage(6);
    window.findChild<QAction*>(QStringLiteral("storyMapAction"))->trigger();
    auto* map = window.findChild<StoryMapWindow*>();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return map->isVisible() && !map->pageBox(6).isNull(); }, 5000));
    WaitUntil([] { return false; }, 500);
    // Close enough to read the boxes.
    map->View->zoomBy(1.5);
    map->View->centerOn(map->pageBox(7).united(map->pageBox(6)).center());
    const auto onScreen = [map](const QPointF& scene) {
        return map->View->viewport()->mapToGlobal(map->View->mapFromScene(scene));
    };

    // Page 7's box onto page 6's, with the real pointer.
    Drag(onScreen(map->pageBox(7).center()), onScreen(map->pageBox(6).center()));
    ASSERT_TRUE(WaitUntil([&] { return map->linkTextEditor() != nullptr; }, 5000));
    map->linkTextEditor()->setText(QStringLiteral("二階へ急ぐ"));
    map->linkTextEditor()->setCursorPosition(5);
    WaitUntil([] { return false; }, 500);

    const QString folder = QStringLiteral(QOR_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(window.screen()->grabWindow(window.winId()).save(folder + QStringLiteral("/map-editing.png")));
}

} // namespace
} // namespace qor::testing
