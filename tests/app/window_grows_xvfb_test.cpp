// The window on a 1366x768 desktop with a window manager (run under
// tests/xvfb/run_in_xvfb.sh and with_window_manager.sh): maximised, the
// message box gets the room; the panel toggle tells the truth after every
// resize; a restart brings back the size. Pictures go to screenshots/.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QApplication>
#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QWindow>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "app/main_window.h"
#include "scripted_interaction.h"
#include "test_seams.h"
#include "wait_until.h"

namespace qor::testing {
namespace {

class GrowingWindow : public ::testing::Test {
protected:
    QTemporaryDir home;
    ScriptedInteraction interaction;
    RecordingOpener opener;
    FakeRegistrar registrar;
    std::unique_ptr<MainWindow> window;

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X display with a window manager";
        start();
    }

    void start()
    {
        WindowSeams seams = SeamsIn(home, interaction, opener, registrar);
        window = std::make_unique<MainWindow>(seams);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The manager frames the window (its title bar) and places it; on a busy machine that can take
        // longer than any fixed wait, and a window grown before it knows its frame can miss the screen
        // by the frame's width.
        ASSERT_TRUE(WaitUntil([&] { return window->windowHandle()->frameMargins().top() > 0; }))
                << "the window manager did not frame the window";
        QTest::qWait(300);
    }

    void restart()
    {
        ASSERT_TRUE(window->close());
        window.reset();
        start();
    }

    QPlainTextEdit* messageEdit() const { return window->findChild<QPlainTextEdit*>(QStringLiteral("messageEdit")); }
    QPushButton* panelToggle() const { return window->findChild<QPushButton*>(QStringLiteral("panelToggle")); }
    QWidget* panel() const { return window->findChild<QWidget*>(QStringLiteral("panelFrame")); }

    // "<<" exactly while the whole panel is in view inside the window, ">>" while it is hidden.
    void expectToggleTellsTheTruth(const char* after) const
    {
        SCOPED_TRACE(after);
        const bool inView = panel()->isVisible()
                            && window->rect().contains(QRect(panel()->mapTo(window.get(), QPoint(0, 0)), panel()->size()))
                            && panel()->width() > 0;
        EXPECT_EQ(panelToggle()->text(), inView ? "<<" : ">>")
                << "panel " << (panel()->isVisible() ? "shown" : "hidden") << ", window " << window->width();
    }

    static int area(const QWidget* widget) { return widget->width() * widget->height(); }

    static void saveScreen(const char* fileName)
    {
        const QString folder = QStringLiteral(QOR_SCREENSHOT_DIR);
        QDir().mkpath(folder);
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QLatin1Char('/') + QLatin1String(fileName)));
    }
};

TEST_F(GrowingWindow, MaximisedTheMessageBoxGetsTheRoom)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1366, 768));
    EXPECT_EQ(window->size(), QSize(684, 590));
    const int defaultArea = area(messageEdit());
    EXPECT_EQ(defaultArea, 313 * 212);
    saveScreen("window-default-size-desktop.png");

    window->showMaximized();
    ASSERT_TRUE(WaitUntil([&] { return window->width() > 1300; })) << "width " << window->width();
    QTest::qWait(300);
    EXPECT_GE(area(messageEdit()), defaultArea * 5 / 2)
            << "message box " << messageEdit()->width() << "x" << messageEdit()->height();
    saveScreen("window-maximised.png");
    expectToggleTellsTheTruth("maximising");

    panelToggle()->click();
    QTest::qWait(300);
    expectToggleTellsTheTruth("opening the panel while maximised");
    EXPECT_TRUE(window->isMaximized());
    saveScreen("window-maximised-panel-open.png");
}

TEST_F(GrowingWindow, OpeningThePanelWidensTheWindowByThePanelAndClosingNarrowsIt)
{
    struct Case {
        int widthBefore;
        bool shownAfter;
        int widthAfter;
    };
    const Case cases[] = {
        {684, true, 1020},   // the panel's 329 pixels and the splitter's 7 more
        {900, true, 1236},   // widened by hand: the editor keeps its width
        {1236, false, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widthBefore);
        if (panel()->isVisible() == c.shownAfter) {
            panelToggle()->click();
            QTest::qWait(300);
        }
        window->resize(c.widthBefore, 590);
        QTest::qWait(300);
        panelToggle()->click();
        QTest::qWait(300);
        EXPECT_EQ(panel()->isVisible(), c.shownAfter);
        EXPECT_EQ(window->width(), c.widthAfter);
        if (c.shownAfter) {
            EXPECT_EQ(panel()->width(), 329);
        }
    }
}

TEST_F(GrowingWindow, PanelToggleTellsTheTruthAfterEveryResize)
{
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"opening the panel", [&] { panelToggle()->click(); }},
        {"maximising", [&] { window->showMaximized(); }},
        {"restoring", [&] { window->showNormal(); }},
        {"narrowing to the smallest", [&] { window->resize(100, 100); }},
        {"closing the panel", [&] { panelToggle()->click(); }},
        {"widening by hand", [&] { window->resize(1200, 700); }},
        {"maximising again", [&] { window->showMaximized(); }},
        {"opening the panel", [&] { panelToggle()->click(); }},
        {"restoring", [&] { window->showNormal(); }},
    };
    for (const auto& [name, step] : steps) {
        step();
        QTest::qWait(400);
        expectToggleTellsTheTruth(name);
        if (panel()->isVisible() && window->width() >= 1020) {
            EXPECT_EQ(panel()->width(), 329) << name << ": the editor takes the resize, the panel keeps its width";
        }
    }
    saveScreen("window-panel-open.png");
}

// The map opens beside the editor: the window grows inside the screen and
// the page fields keep their default sizes; closed, it gives the room back.
TEST_F(GrowingWindow, TheMapDockOpensBesideTheEditorInsideTheScreen)
{
    QAction* storyMap = window->findChild<QAction*>(QStringLiteral("storyMapAction"));
    auto* dock = window->findChild<QDockWidget*>(QStringLiteral("storyMapDock"));
    ASSERT_NE(storyMap, nullptr);
    ASSERT_NE(dock, nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize messageSize = messageEdit()->size();
    const QSize listSize = window->findChild<QWidget*>(QStringLiteral("pageList"))->size();
    ASSERT_EQ(messageSize, QSize(313, 212));
    const auto expectRoomForBoth = [&](const char* after) {
        SCOPED_TRACE(after);
        EXPECT_TRUE(dock->isVisible());
        // The window system's frame: QWidget::frameGeometry() may lag behind it.
        const QRect frame = window->windowHandle()->frameGeometry();
        EXPECT_TRUE(screen.contains(frame)) << "window " << frame.x() << "," << frame.width();
        EXPECT_GE(dock->width(), 320);
        EXPECT_GE(messageEdit()->width(), messageSize.width());
        EXPECT_GE(messageEdit()->height(), messageSize.height());
        EXPECT_GE(window->findChild<QWidget*>(QStringLiteral("pageList"))->width(), listSize.width());
        EXPECT_TRUE(window->rect().contains(QRect(dock->mapTo(window.get(), QPoint(0, 0)), dock->size())));
    };

    storyMap->trigger();
    ASSERT_TRUE(WaitUntil([&] { return window->width() > 684 + 300; })) << "width " << window->width();
    QTest::qWait(300);
    expectRoomForBoth("opening the map");
    saveScreen("window-map-open.png");

    storyMap->trigger();
    EXPECT_TRUE(WaitUntil([&] { return window->width() == 684; })) << "width " << window->width();

    // With the file panel open the window meets the screen's edge.
    panelToggle()->click();
    QTest::qWait(300);
    storyMap->trigger();
    QTest::qWait(600);
    expectToggleTellsTheTruth("opening the map beside the panel");
    expectRoomForBoth("opening the map beside the panel");
    saveScreen("window-map-and-panel-open.png");
}

TEST_F(GrowingWindow, RestartRestoresSizeAndMaximisedState)
{
    window->resize(1000, 650);
    ASSERT_TRUE(WaitUntil([&] { return window->size() == QSize(1000, 650); }));
    restart();
    EXPECT_EQ(window->size(), QSize(1000, 650));

    window->showMaximized();
    ASSERT_TRUE(WaitUntil([&] { return window->width() > 1300; }));
    restart();
    EXPECT_TRUE(window->isMaximized());
    EXPECT_TRUE(WaitUntil([&] { return window->width() > 1300; })) << "width " << window->width();
    window->showNormal();
    EXPECT_TRUE(WaitUntil([&] { return window->size() == QSize(1000, 650); }))
            << "the size before maximising comes back: " << window->width() << "x" << window->height();
}

} // namespace
} // namespace qor::testing
