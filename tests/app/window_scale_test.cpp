// The window's scale follows the desktop's font: 1 at the plain 9 points or
// less, larger with a larger font up to 3, and never beyond what lets the
// default window fit the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <map>

#include "app/page_editor.h"
#include "app/window_scale.h"
#include "editor/story_document.h"

namespace qor::testing {
namespace {

QFont PointFont(double points)
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setPointSizeF(points);
    return font;
}

QFont PixelFont(int pixels)
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(pixels);
    return font;
}

TEST(WindowScale, FollowsTheDesktopFontWithinTheScreensRoom)
{
    const QSize wide(4000, 3000);
    const struct {
        const char* what;
        QFont font;
        QSize room;
        double scale;
    } cases[] = {
            {"the plain font", PointFont(9), wide, 1.0},
            {"a smaller font keeps the original look", PointFont(7), wide, 1.0},
            {"a 20 point font", PointFont(20), wide, 20.0 / 9.0},
            {"a huge font stops at three", PointFont(72), wide, 3.0},
            {"the window's own pixel font", PixelFont(12), wide, 1.0},
            {"a pixel font twice as large", PixelFont(24), wide, 2.0},
            {"a 1280x1024 screen has room for about 1.6", PointFont(20), QSize(1280, 1024), 1024.0 / 626.0},
            {"a small screen never makes it smaller", PointFont(20), QSize(800, 600), 1.0},
            {"no screen known", PointFont(18), QSize(), 2.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(WindowScaleFor(c.font, c.room), c.scale, 0.001) << c.what;
}

// The page editor's controls grow by the factor and its headings are as wide as their texts.
TEST(WindowScale, PageEditorGrowsByTheFactorAndItsTextsFit)
{
    const auto sizesAt = [](double scale) {
        SetWindowScale(scale);
        QWidget host;
        host.setFont(LayoutFont(12));
        StoryDocument document(QDir::tempPath().toStdString());
        auto* editor = new PageEditor(document, &host);
        host.resize(editor->minimumSizeHint());
        host.show();
        editor->resize(editor->minimumSizeHint());
        std::map<QString, QSize> sizes;
        for (QWidget* control : editor->findChildren<QWidget*>()) {
            if (control->objectName().isEmpty() || control->objectName().startsWith(QLatin1String("qt_")))
                continue;
            sizes[control->objectName()] = control->size();
            // A heading placed at a fixed point would be cut off rather than move its neighbours.
            if (auto* label = qobject_cast<QLabel*>(control)) {
                EXPECT_LE(label->sizeHint().width(), label->width()) << label->objectName().toStdString();
            }
        }
        SetWindowScale(1.0);
        return sizes;
    };
    const std::map<QString, QSize> plain = sizesAt(1.0);
    const std::map<QString, QSize> doubled = sizesAt(2.0);
    for (const char* name : {"titleFrame", "sizeFrame", "titleEdit", "widthEdit", "widthSpinner", "linksFrame",
                             "linkStyleGroup", "linkStyleButton3", "timerFrame", "timerTargetBox", "pageList",
                             "messageEdit"}) {
        SCOPED_TRACE(name);
        const QString key = QLatin1String(name);
        ASSERT_EQ(plain.count(key), 1u);
        EXPECT_NEAR(doubled.at(key).width(), 2 * plain.at(key).width(), 3);
        EXPECT_NEAR(doubled.at(key).height(), 2 * plain.at(key).height(), 3);
    }
}

} // namespace
} // namespace qor::testing
