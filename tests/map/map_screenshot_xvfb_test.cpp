// The map window of the demo story in a real X window (run under tests/xvfb/run_in_xvfb.sh):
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

// Shows the map of the story in a real window and saves what the screen shows.
QImage ShootMap(const Story& story, const char* fileName)
{
    StoryMapWindow window([&story] { return story; },
                          [](const Story& s) { return CheckStory(s, QOR_DEMO_FOLDER); });
    window.resize(1000, 760);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return QImage();
    QTest::qWait(300);
    const QImage shot = window.screen()->grabWindow(window.winId()).toImage();
    const QString folder = QStringLiteral(QOR_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    const QString file = folder + QLatin1Char('/') + QLatin1String(fileName);
    EXPECT_TRUE(shot.save(file)) << file.toStdString();
    return shot;
}

TEST(StoryMapScreenshot, DemoStoryMapIsDrawnOnARealScreen)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under tests/xvfb/run_in_xvfb.sh";
    StoryReadResult read = LoadStoryFile(QOR_DEMO_STORY);
    ASSERT_TRUE(read.ok()) << FormatReadError(QOR_DEMO_STORY, read.error);
    const QImage shot = ShootMap(*read.story, "story-map.png");
    ASSERT_FALSE(shot.isNull());

    EXPECT_GT(PixelsOfColour(shot, QColor(map_style::PageFill)), 2000) << "no page boxes on screen";
    EXPECT_GT(PixelsOfColour(shot, QColor(map_style::StartFill)), 200) << "no first page on screen";
    EXPECT_GT(PixelsOfColour(shot, QColor(map_style::Arrow)), 100) << "no arrows on screen";
}

// The demo story checks clean; this one shows every mark of the check.
TEST(StoryMapScreenshot, FindingsAreMarkedOnARealScreen)
{
    Story story;
    story.pages[0].message = "\x90\x58\x82\xCC\x93\xFC\x82\xE8\x8C\xFB";  // 森の入り口
    story.pages[0].links[0] = {"go", 2};
    story.pages[0].links[1] = {"lost", 12};  // an empty page
    story.pages[0].timerSeconds = 20;
    story.pages[0].timerTarget = 3;
    story.pages[1].message = "the end";
    story.pages[2].message = "closing";
    story.pages[2].timerSeconds = 5;
    story.pages[2].timerTarget = CloseTarget;
    story.pages[6].message = "nobody comes here";
    story.pages[6].links[0] = {"home", 1};
    const QImage shot = ShootMap(story, "story-map-marks.png");
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(PixelsOfColour(shot, QColor(map_style::BrokenArrow)), 50) << "no red arrow on screen";
    EXPECT_GT(PixelsOfColour(shot, QColor(map_style::UnreachableFill)), 500) << "no grey page on screen";
    EXPECT_GT(PixelsOfColour(shot, QColor(map_style::EndingFill)), 500) << "no ending on screen";
}

} // namespace
} // namespace qor
