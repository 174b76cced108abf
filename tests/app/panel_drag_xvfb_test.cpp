// A real X window under Xvfb: xdotool presses the mouse on an image in the
// file-browser panel, drags it onto the message box and lets go. The drag
// travels the desktop's own drag-and-drop protocol to the window's drop
// handling, which appends the image tag. Run by ctest with the label "xvfb".
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>

#include "app/main_window.h"
#include "scripted_interaction.h"
#include "wait_until.h"

namespace qor::testing {
namespace {

TEST(PanelDragUnderXvfb, draggingAnImageFromThePanelOntoTheMessageAppendsItsTag)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real X display (tests/xvfb/run_in_xvfb.sh)";

    // The panel starts on the desktop folder: a Desktop in a home of the test's own.
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath("Desktop"));
    {
        QFile image(home.filePath("Desktop/door.jpg"));
        ASSERT_TRUE(image.open(QIODevice::WriteOnly));
        image.write(QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000ffd9"));
    }
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());

    ScriptedInteraction interaction;
    RecordingOpener opener;
    FakeRegistrar registrar;
    WindowSeams seams;
    seams.interaction = &interaction;
    seams.opener = &opener;
    seams.registrar = &registrar;
    seams.programFolder = home.path().toStdString();
    seams.cacheFolder = home.filePath("cache").toStdString();
    MainWindow window(seams);
    window.show();
    auto* memo = window.findChild<QPlainTextEdit*>("messageEdit");
    ASSERT_TRUE(memo);
    window.findChild<QPushButton*>("panelToggle")->click();  // bring the panel into view
    ASSERT_TRUE(WaitUntil([&] { return window.isVisible() && window.width() == 1020; }, 5000));
    memo->setPlainText("abc");

    auto* list = window.findChild<QListView*>("fileList");
    ASSERT_TRUE(list);
    // Looked up afresh each time: the list sorts its items as they arrive.
    auto doorItem = [list] {
        const QModelIndex root = list->rootIndex();
        for (int row = 0; row < list->model()->rowCount(root); ++row)
            if (list->model()->index(row, 0, root).data().toString() == "door.jpg")
                return list->model()->index(row, 0, root);
        return QModelIndex();
    };
    ASSERT_TRUE(WaitUntil([&] { return doorItem().isValid() && list->visualRect(doorItem()).isValid(); }, 5000))
            << "the panel lists the desktop's door.jpg";
    WaitUntil([] { return false; }, 500);  // let the window settle on the screen

    const QPoint from = list->viewport()->mapToGlobal(list->visualRect(doorItem()).center());
    const QPoint to = memo->mapToGlobal(memo->rect().center());
    auto at = [](const QPoint& p) { return QStringList{"mousemove", QString::number(p.x()), QString::number(p.y())}; };
    QStringList script = at(from);
    script << "sleep" << "0.3" << "mousedown" << "1" << "sleep" << "0.3";
    for (int step = 1; step <= 4; ++step)
        script << at(from + QPoint(step * 6, 0)) << "sleep" << "0.1";
    script << at((from + to) / 2) << "sleep" << "0.3" << at(to) << "sleep" << "0.3" << at(to + QPoint(3, 3))
           << "sleep" << "0.5" << "mouseup" << "1";
    QProcess xdotool;
    xdotool.start("xdotool", script);
    ASSERT_TRUE(xdotool.waitForStarted(5000));
    // The drag runs its own event loop inside this process; keep ours going meanwhile.
    ASSERT_TRUE(WaitUntil([&] { return xdotool.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();

    const QString expected = "abc<IMG SRC=door.jpg border=0>";
    EXPECT_TRUE(WaitUntil([&] { return memo->toPlainText() == expected; }, 5000))
            << memo->toPlainText().toStdString();
    EXPECT_EQ(window.document().story().pages[0].message, expected.toStdString());
    EXPECT_TRUE(QFile::exists(home.filePath("Desktop/door.jpg"))) << "the dragged file stays where it was";
}

} // namespace
} // namespace qor::testing
