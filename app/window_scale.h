#pragma once
// The window's original look is drawn in pixels for the font a desktop
// without a theme gives (9 points). A larger desktop font makes the whole
// window larger by one factor: its fonts, fixed sizes and offsets alike.
#include <QMargins>
#include <QSize>

class QFont;

namespace qor {

// The window's default inner size (menus and status line included) at factor 1.
constexpr int PlainWindowWidth = 684;  // file panel out of view
constexpr int PlainWindowHeight = 590;

// The factor for a desktop font, from 1 (9 points or less) to 3, and no
// larger than lets the default window fit `room` (a screen's free area).
double WindowScaleFor(const QFont& desktopFont, const QSize& room);

// Takes the factor for `desktopFont` on the primary screen; the layout code
// reads it through Scaled().
void UseDesktopFont(const QFont& desktopFont);
void SetWindowScale(double scale);
double WindowScale();

int Scaled(int pixels);
QMargins Scaled(const QMargins& pixels);
QSize Scaled(const QSize& pixels);

} // namespace qor
