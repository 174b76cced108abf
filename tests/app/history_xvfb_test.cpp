// The story's history and the questions in a real X window (run under
// tests/xvfb/run_in_xvfb.sh), with the real message boxes answered by keys:
// typing after a page insert survives undo and redo into the saved file, and
// Return in New's question saves the changes, never throws them away.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/main_window.h"
#include "app/qt_interaction.h"
#include "platform/file_writing.h"
#include "scripted_interaction.h"
#include "test_seams.h"
#include "story/story_file.h"

namespace qor::testing {
namespace {

class RealHistoryWindow : public ::testing::Test {
protected:
    QTemporaryDir home;
    QtInteraction boxes;
    RecordingOpener opener;
    FakeRegistrar registrar;
    std::unique_ptr<MainWindow> window;
    std::string file;

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X display (tests/xvfb/run_in_xvfb.sh)";
        Story story;
        for (int p = 0; p < 3; ++p) {
            Page& page = story.pages[static_cast<std::size_t>(p)];
            page.message = "page" + std::to_string(p + 1);
            page.links[0] = {"next", p + 2};
        }
        file = home.filePath(QStringLiteral("story.qor")).toStdString();
        WriteFile(file, WriteStory(story), InPlace);
        WindowSeams seams = SeamsIn(home, boxes, opener, registrar);
        seams.arguments = {QString::fromStdString(file)};
        window = std::make_unique<MainWindow>(seams);
        boxes.setOwner(window.get());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // The next message box that opens gets `key`, as the author presses it.
    static void pressInNextBox(Qt::Key key)
    {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [poll, key] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            poll->stop();
            poll->deleteLater();
            QTest::keyClick(box, key);
        });
        poll->start(50);
    }

    QPlainTextEdit* messageEdit() const { return window->findChild<QPlainTextEdit*>(QStringLiteral("messageEdit")); }

    // A key into the message box, once the window is active again after a box
    // (with no window manager on the display, nothing gives the focus back).
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        if (!window->isActiveWindow())
            window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(messageEdit(), key, modifiers);
        QApplication::processEvents();
    }

    Story saved() const { return *LoadStoryFile(file).story; }
};

TEST_F(RealHistoryWindow, typingAfterAPageInsertSurvivesUndoAndRedoIntoTheFile)
{
    window->showPage(1);
    pressInNextBox(Qt::Key_Return);  // "はい" of the insert's question
    window->findChild<QAction*>(QStringLiteral("insertPageAction"))->trigger();
    ASSERT_EQ(window->document().page(1).message, "");

    key(Qt::Key_Home);  // the window active again
    window->showPage(0);
    key(Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(messageEdit(), " typed");
    ASSERT_EQ(window->document().page(0).message, "page1 typed");

    key(Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(window->document().page(0).message, "page1") << "the typing is the top step";
    key(Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier);
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->document().page(1).message, "page2") << "the insert undone";
    key(Qt::Key_Y, Qt::ControlModifier);
    key(Qt::Key_Y, Qt::ControlModifier);
    key(Qt::Key_S, Qt::ControlModifier);

    const Story story = saved();
    EXPECT_EQ(story.pages[0].message, "page1 typed");
    EXPECT_EQ(story.pages[0].links[0].target, 3) << "renumbered by the insert";
    EXPECT_EQ(story.pages[1].message, "");
    EXPECT_EQ(story.pages[2].message, "page2");
    EXPECT_FALSE(window->document().isModified());
}

TEST_F(RealHistoryWindow, returnInNewsQuestionSavesTheChanges)
{
    window->showPage(2);
    QTest::keyClicks(messageEdit(), "more ");
    ASSERT_TRUE(window->document().isModified());
    pressInNextBox(Qt::Key_Return);
    window->findChild<QAction*>(QStringLiteral("newAction"))->trigger();
    EXPECT_EQ(saved().pages[2].message, "more page3") << "Return saved the story before the new one";
    EXPECT_FALSE(window->document().hasFileName());
    EXPECT_EQ(window->document().page(2).message, "");
}

} // namespace
} // namespace qor::testing
