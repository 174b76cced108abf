// The window in a real X window (run under tests/xvfb/run_in_xvfb.sh): it
// lies inside the screen's available area at any scale factor, and the
// screenshots of an open drop-down and of the Japanese file dialog are saved to
// screenshots/ for a person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QDir>
#include <QDialogButtonBox>
#include <QLabel>
#include <QAbstractButton>
#include <QFileDialog>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <memory>
#include <utility>

#include "app/main_window.h"
#include "app/qt_interaction.h"
#include "app/window_language.h"
#include "app/window_scale.h"
#include "scripted_interaction.h"
#include "test_seams.h"
#include "window_rects.h"

namespace qor::testing {
namespace {

class RealWindow : public ::testing::Test {
protected:
    QTemporaryDir home;
    ScriptedInteraction interaction;
    RecordingOpener opener;
    FakeRegistrar registrar;
    std::unique_ptr<MainWindow> window;

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X display (tests/xvfb/run_in_xvfb.sh)";
        WindowSeams seams = SeamsIn(home, interaction, opener, registrar);
        window = std::make_unique<MainWindow>(seams);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QTest::qWait(200);
    }

    static void saveScreen(const char* fileName)
    {
        const QString folder = QStringLiteral(QOR_SCREENSHOT_DIR);
        QDir().mkpath(folder);
        const QString file = folder + QLatin1Char('/') + QLatin1String(fileName);
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(file)) << file.toStdString();
    }
};

TEST_F(RealWindow, PlacementKeepsTheWholeWindowOnTheScreen)
{
    const QRect area = window->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(window->frameGeometry()))
            << "window " << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
            << window->frameGeometry().width() << "x" << window->frameGeometry().height() << " on "
            << area.width() << "x" << area.height() << " at scale " << window->devicePixelRatio();
    auto* preview = window->findChild<QWidget*>(QStringLiteral("previewButton"));
    const QRect button(preview->mapToGlobal(QPoint(0, 0)), preview->size());
    EXPECT_TRUE(area.contains(button)) << "the preview button is off the screen";

    // Opening the file panel grows the window only as far as the screen has room.
    window->findChild<QPushButton*>(QStringLiteral("panelToggle"))->click();
    QTest::qWait(300);
    EXPECT_TRUE(area.contains(window->frameGeometry()))
            << "with the panel: window " << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
            << window->frameGeometry().width() << "x" << window->frameGeometry().height();
    auto* panel = window->findChild<QWidget*>(QStringLiteral("panelFrame"));
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(area.contains(QRect(panel->mapToGlobal(QPoint(0, 0)), panel->size()))) << "the panel is off the screen";
    EXPECT_GE(panel->width(), 160);
}

TEST_F(RealWindow, ScreenshotOfAnOpenDropDown)
{
    auto* box = window->findChild<QComboBox*>(QStringLiteral("linkTargetBox1"));
    box->showPopup();
    QTest::qWait(300);
    ASSERT_TRUE(box->view()->isVisible());
    EXPECT_EQ(box->view()->viewport()->height() / box->view()->sizeHintForRow(0), 8);
    saveScreen("window-drop-down.png");
    box->hidePopup();
}

TEST_F(RealWindow, ScreenshotOfTheJapaneseFileDialog)
{
    const WindowTranslation japanese(Language::Japanese);
    ASSERT_TRUE(japanese.qtLoaded());
    QtInteraction real(window.get());
    QString acceptText;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no file dialog open";
            return;
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QTest::qWait(300);
        acceptText = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->text();
        saveScreen("window-file-dialog-ja.png");
        dialog->reject();
    });
    EXPECT_EQ(real.GetOpenFileName(QStringLiteral("データファイル|*.qor"), QString()), std::nullopt);
    EXPECT_EQ(acceptText, "開く");
}

// The texts of the window's labels and buttons fit their controls: the page
// editor places its controls at fixed points, so a longer text (English, a
// large font) would be cut off rather than move its neighbours.
void ExpectTextsFit(const QWidget& window)
{
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (!control->isVisible())
            continue;
        QString text;
        int needed = 0;
        if (auto* label = qobject_cast<QLabel*>(control); label != nullptr && !label->wordWrap()) {
            text = label->text();
            needed = label->sizeHint().width();
        } else if (auto* push = qobject_cast<QPushButton*>(control)) {
            // A push button's size hint has a minimum width of the style's; the text is what must fit.
            text = push->text();
            needed = push->fontMetrics().horizontalAdvance(QString(text).remove(QLatin1Char('&'))) + 8;
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            text = button->text();
            needed = button->sizeHint().width();
        }
        if (text.isEmpty())
            continue;
        EXPECT_LE(needed, control->width())
                << control->objectName().toStdString() << " \"" << text.toStdString() << "\" is cut off";
        const QRect drawn(control->pos(), QSize(needed, control->height()));
        for (QObject* sibling : control->parent()->children()) {
            auto* neighbour = qobject_cast<QWidget*>(sibling);
            if (neighbour != nullptr && neighbour != control && neighbour->isVisible() && !neighbour->isWindow()) {
                EXPECT_FALSE(drawn.intersects(neighbour->geometry()))
                        << "\"" << text.toStdString() << "\" runs into " << neighbour->objectName().toStdString();
            }
        }
    }
}

// A dark high-contrast desktop with a 20 point font while it lives.
class LargeDarkDesktop {
public:
    LargeDarkDesktop() : plainPalette_(QApplication::palette()), plainFont_(QApplication::font())
    {
        QPalette dark;
        for (const auto& [role, colour] :
             {std::pair(QPalette::Window, Qt::black), std::pair(QPalette::WindowText, Qt::white),
              std::pair(QPalette::Base, Qt::black), std::pair(QPalette::Text, Qt::white),
              std::pair(QPalette::Button, Qt::black), std::pair(QPalette::ButtonText, Qt::white),
              std::pair(QPalette::Highlight, Qt::yellow), std::pair(QPalette::HighlightedText, Qt::black)})
            dark.setColor(role, colour);
        QApplication::setPalette(dark);
        QFont large = plainFont_;
        large.setPointSize(20);
        QApplication::setFont(large);
    }
    ~LargeDarkDesktop()
    {
        QApplication::setPalette(plainPalette_);
        QApplication::setFont(plainFont_);
    }
    LargeDarkDesktop(const LargeDarkDesktop&) = delete;
    LargeDarkDesktop& operator=(const LargeDarkDesktop&) = delete;

private:
    QPalette plainPalette_;
    QFont plainFont_;
};

// The window as it is drawn on a dark high-contrast desktop with a large
// font: larger by one factor as far as the screen has room, all of it on the
// screen, its texts fitting; the picture is for a person to look at.
TEST_F(RealWindow, ScreenshotWithAHighContrastPaletteAndALargeFont)
{
    window.reset();
    {
        const LargeDarkDesktop desktop;
        window = std::make_unique<MainWindow>(SeamsIn(home, interaction, opener, registrar));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->findChild<QPlainTextEdit*>(QStringLiteral("messageEdit"))->setPlainText(QStringLiteral("扉の前に立っている。"));
        // The focused title shows its frame.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->findChild<QWidget*>(QStringLiteral("titleEdit"))->setFocus();
        QTest::qWait(300);

        // 20 points against the plain 9 would be 2.2; a 1280x1024 screen has room for about 1.6.
        const double scale = WindowScale();
        EXPECT_GT(scale, 1.5);
        EXPECT_TRUE(window->screen()->availableGeometry().contains(window->frameGeometry()));
        EXPECT_GE(window->minimumWidth(), qRound(684 * scale) - 2);
        const ControlRects recorded =
                ReadControlRects(QStringLiteral(QOR_SOURCE_DIR "/tests/app/fixtures/default_window_rects.txt"));
        const ControlRects shown = ShownControlRects(*window, *window->centralWidget());
        // The controls of a fixed size; the rest share what the menus and
        // the status line, sized by their font alone, leave of the window.
        int fixed = 0;
        for (const auto& [name, rect] : recorded) {
            const QWidget* control = window->findChild<QWidget*>(name);
            if (name == QLatin1String("panelFrame") || qobject_cast<const QLabel*>(control))
                continue;
            SCOPED_TRACE(name.toStdString());
            ASSERT_EQ(shown.count(name), 1u) << "not shown";
            if (control->minimumWidth() == control->maximumWidth()) {
                EXPECT_NEAR(shown.at(name).width(), rect.width() * scale, 2);
                ++fixed;
            }
            if (control->minimumHeight() == control->maximumHeight()) {
                EXPECT_NEAR(shown.at(name).height(), rect.height() * scale, 2);
                ++fixed;
            }
        }
        EXPECT_GT(fixed, 20);
        ExpectTextsFit(*window);
        saveScreen("window-high-contrast.png");

        window.reset();
        const WindowTranslation english(Language::English);
        window = std::make_unique<MainWindow>(SeamsIn(home, interaction, opener, registrar));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QTest::qWait(200);
        ExpectTextsFit(*window);
        window.reset();
    }
    SetWindowScale(1.0);
}

TEST_F(RealWindow, ScreenshotOfTheEnglishWindowWhoseTextsFitTheirControls)
{
    window.reset();
    const WindowTranslation english(Language::English);
    WindowSeams seams = SeamsIn(home, interaction, opener, registrar);
    seams.arguments = {QStringLiteral(QOR_DEMO_STORY)};
    window = std::make_unique<MainWindow>(seams);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTest::qWait(200);
    ASSERT_EQ(window->findChild<QLabel*>(QStringLiteral("titleLabel"))->text(), "Title");
    ExpectTextsFit(*window);
    saveScreen("window-english.png");
    window.reset();
}

} // namespace
} // namespace qor::testing
