// The map window of the demo story in a real X window (run under xvfb-run):
// saves what the screen shows to screenshots/story-map.png for a person to
// look at, and checks that the boxes and the arrows are really on screen.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include "map/map_style.h"
#include "map/story_map_window.h"
#include "story/story_file.h"

namespace qor {
namespace {

int PixelsOfColour(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.red() - colour.red()) < 8 && qAbs(pixel.green() - colour.green()) < 8
                && qAbs(pixel.blue() - colour.blue()) < 8)
                ++count;
        }
    }
    return count;
}

TEST(StoryMapScreenshot, DemoStoryMapIsDrawnOnARealScreen)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under xvfb-run";
    StoryReadResult read = LoadStoryFile(QOR_DEMO_STORY);
    ASSERT_TRUE(read.ok()) << FormatReadError(QOR_DEMO_STORY, read.error);
    const Story story = *read.story;

    StoryMapWindow window([&story] { return story; },
                          [](const Story& s) { return CheckStory(s, QOR_DEMO_FOLDER); });
    window.resize(1000, 760);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(300);

    const QImage shot = window.screen()->grabWindow(window.winId()).toImage();
    ASSERT_FALSE(shot.isNull());
    const QString folder = QStringLiteral(QOR_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/story-map.png");
    ASSERT_TRUE(shot.save(file)) << file.toStdString();

    EXPECT_GT(window.shownMap().nodes.size(), 5u);
    EXPECT_GT(PixelsOfColour(shot, QColor(map_style::PageFill)), 2000) << "no page boxes on screen";
    EXPECT_GT(PixelsOfColour(shot, QColor(map_style::StartFill)), 200) << "no first page on screen";
    EXPECT_GT(PixelsOfColour(shot, QColor(map_style::Arrow)), 100) << "no arrows on screen";
}

} // namespace
} // namespace qor
