/*
 * Derives one global size factor from the desktop font, kept between 1 and 3 and no larger than
 * lets the default framed window fit the screen's free area. It is stored in scale_, and each
 * Scaled overload multiplies by it, rounding to the nearest pixel.
 */
#include "app/window_scale.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QGuiApplication>
#include <QScreen>

namespace qor {

namespace {

constexpr double PlainPointSize = 9.0;
constexpr double PlainPixelSize = 12.0;  // the window's own font at the plain size
constexpr double LargestScale = 3.0;
// The default window with the usual title bar and border around it.
const QSize PlainOuterSize(PlainWindowWidth + 8, PlainWindowHeight + 36);

double scale_ = 1.0;

} // namespace

double WindowScaleFor(const QFont& desktopFont, const QSize& room)
{
    // A 12-point font gives 12/9 ≈ 1.33. A room of 1024×600 caps it at 600/626 ≈ 0.96, and the
    // floor of 1 makes the result 1.
    double scale = 1.0;
    if (desktopFont.pointSizeF() > 0)
        scale = desktopFont.pointSizeF() / PlainPointSize;
    else if (desktopFont.pixelSize() > 0)
        scale = desktopFont.pixelSize() / PlainPixelSize;
    scale = std::min(scale, LargestScale);
    if (room.isValid() && !room.isEmpty())
        scale = std::min({scale, double(room.width()) / PlainOuterSize.width(),
                          double(room.height()) / PlainOuterSize.height()});
    return std::max(scale, 1.0);
}

void UseDesktopFont(const QFont& desktopFont)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    SetWindowScale(WindowScaleFor(desktopFont, screen ? screen->availableSize() : QSize()));
}

void SetWindowScale(double scale)
{
    scale_ = scale;
}

double WindowScale()
{
    return scale_;
}

int Scaled(int pixels)
{
    // lround rounds halves away from zero: 5 pixels at 1.5 gives 7.5, then 8.
    return static_cast<int>(std::lround(pixels * scale_));
}

QMargins Scaled(const QMargins& pixels)
{
    return {Scaled(pixels.left()), Scaled(pixels.top()), Scaled(pixels.right()), Scaled(pixels.bottom())};
}

QSize Scaled(const QSize& pixels)
{
    return {Scaled(pixels.width()), Scaled(pixels.height())};
}

} // namespace qor
