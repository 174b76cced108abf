// What the window remembers between runs: its place, size, maximised state
// and file panel, and the stories last opened or saved.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSettings>
#include <QSplitter>
#include <QTest>

#include <sys/stat.h>

#include "window_fixture.h"

namespace qor::testing {
namespace {

class WindowSettingsTest : public WindowTest {
protected:
    void showWindow()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void restart()
    {
        ASSERT_TRUE(window->close());
        window.reset();
        open();
        showWindow();
    }
    QMenu* recentMenu() const
    {
        QMenu* found = menu("recentFilesMenu");
        emit found->aboutToShow();  // filled as it opens
        return found;
    }
    QStringList recentItems() const
    {
        QStringList items;
        for (QAction* item : recentMenu()->actions())
            if (item->objectName().startsWith(QLatin1String("recentFileAction")))
                items.append(item->text() + (item->isEnabled() ? QString() : QStringLiteral(" (greyed)")));
        return items;
    }
};

TEST_F(WindowSettingsTest, RestartRestoresSizePlaceAndPanel)
{
    open();
    showWindow();
    // The offscreen screen is 800x800: a place and size that fit it.
    window->setGeometry(40, 60, 700, 595);
    QApplication::processEvents();
    const QRect before = window->geometry();
    restart();
    EXPECT_EQ(window->geometry(), before);
    EXPECT_EQ(panelToggle()->text(), ">>");

    panelToggle()->click();
    QApplication::processEvents();
    auto* splitter = child<QSplitter>(QStringLiteral("panelSplitter"));
    // The author drags the splitter.
    splitter->setSizes({splitter->width() - 7 - 200, 200});
    emit splitter->splitterMoved(splitter->width() - 200, 1);
    QApplication::processEvents();
    restart();
    EXPECT_EQ(panelToggle()->text(), "<<");
    EXPECT_TRUE(child(QStringLiteral("panelFrame"))->isVisible());
    // Too wide for the 800-pixel screen when stored: it moves onto it and
    // shrinks as far as the layout allows.
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_EQ(window->x(), screen.left());
    EXPECT_EQ(window->width(), window->minimumWidth());
}

TEST_F(WindowSettingsTest, StoredPlaceOffTheScreenComesBackOntoIt)
{
    open();
    showWindow();
    window->move(5000, 4000);
    QApplication::processEvents();
    restart();
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_TRUE(screen.intersects(window->frameGeometry()))
            << window->x() << "," << window->y() << " on " << screen.width() << "x" << screen.height();
}

TEST_F(WindowSettingsTest, MaximisedStateIsRestored)
{
    open();
    showWindow();
    window->showMaximized();
    QApplication::processEvents();
    restart();
    EXPECT_TRUE(window->isMaximized());
}

TEST_F(WindowSettingsTest, RecentFilesKeepTheLastEightNewestFirstAndGreyMissingOnes)
{
    open();
    EXPECT_TRUE(recentItems().isEmpty());
    for (int i = 1; i <= 9; ++i) {
        const std::string file = writeStory(QStringLiteral("s%1.qor").arg(i), Story{});
        interaction.fileAnswers.push_back(QString::fromStdString(file));
        action("openAction")->trigger();
    }
    // Opened again: it moves to the top instead of showing twice.
    interaction.fileAnswers.push_back(QString::fromStdString(path(QStringLiteral("s5.qor"))));
    action("openAction")->trigger();
    const QString folder = dir.path();
    auto entry = [&](int place, int story) { return QStringLiteral("&%1 %2/s%3.qor").arg(place).arg(folder).arg(story); };
    EXPECT_EQ(recentItems(), QStringList({entry(1, 5), entry(2, 9), entry(3, 8), entry(4, 7), entry(5, 6),
                                          entry(6, 4), entry(7, 3), entry(8, 2)}));

    QFile::remove(QString::fromStdString(path(QStringLiteral("s9.qor"))));
    EXPECT_EQ(recentItems().at(1), entry(2, 9) + " (greyed)");
    auto* removeMissing = window->findChild<QAction*>(QStringLiteral("removeMissingRecentFilesAction"));
    ASSERT_NE(removeMissing, nullptr);
    EXPECT_TRUE(removeMissing->isEnabled());
    removeMissing->trigger();
    EXPECT_EQ(recentItems().size(), 7);
    EXPECT_EQ(recentItems().at(1), entry(2, 8));

    // An entry opens its story; the list outlives the window.
    window->findChild<QAction*>(QStringLiteral("recentFileAction3"))->trigger();
    EXPECT_EQ(QString::fromStdString(window->document().fileName()), folder + "/s7.qor");
    restart();
    EXPECT_EQ(recentItems().first(), entry(1, 7));
}

// The story named at the program's start goes on the list once the window
// shows: writing the settings waits for the disk, the window does not.
TEST_F(WindowSettingsTest, TheStartStoryIsListedOnceTheWindowShows)
{
    const std::string story = writeStory(QStringLiteral("start.qor"), Story{});
    finishStartWhenShown = true;
    open({QString::fromStdString(story)});
    EXPECT_FALSE(QSettings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat).contains("recentFiles"));
    showWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !recentItems().isEmpty(); }));
    EXPECT_EQ(recentItems(), QStringList({QStringLiteral("&1 %1/start.qor").arg(dir.path())}));
}

// The settings name the stories opened lately: only their owner reads them,
// also when an earlier version left the file open to all.
TEST_F(WindowSettingsTest, TheSettingsFileIsReadableByItsOwnerOnly)
{
    const QString settings = dir.filePath(QStringLiteral("settings.ini"));
    for (const bool leftOpen : {false, true}) {
        SCOPED_TRACE(leftOpen ? "a file left 0644" : "no file yet");
        QFile::remove(settings);
        if (leftOpen) {
            QFile file(settings);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[General]\nlinkStyle=0\n");
            file.close();
            ::chmod(QFile::encodeName(settings).constData(), 0644);
        }
        window.reset();
        open();
        const std::string story = writeStory(QStringLiteral("private.qor"), Story{});
        interaction.fileAnswers.push_back(QString::fromStdString(story));
        action("openAction")->trigger();
        window.reset();  // the settings are written by now
        struct stat st{};
        ASSERT_EQ(::stat(QFile::encodeName(settings).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_TRUE(QSettings(settings, QSettings::IniFormat).contains("recentFiles"));
    }
}

TEST_F(WindowSettingsTest, SaveAsPutsTheNewFileFirst)
{
    open();
    QTest::keyClicks(titleEdit(), "t");
    interaction.fileAnswers.push_back(QString::fromStdString(path(QStringLiteral("saved.qor"))));
    action("saveAsAction")->trigger();
    EXPECT_EQ(recentItems(), QStringList({QStringLiteral("&1 %1/saved.qor").arg(dir.path())}));
}

} // namespace
} // namespace qor::testing
