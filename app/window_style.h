#pragma once
// The window's style: the application's own look, with the keyboard focus
// plainly shown (a frame two pixels wide around the focused control: edit
// boxes, the message box, lists, drop-downs, buttons; in the theme's highlight
// colour where it stands out from the window 3:1, else in its text colour),
// and drop-downs that open as a list below themselves.
class QColor;
class QPalette;

namespace qor {

// Makes it the application's style, once (later calls do nothing).
void UseWindowStyle();

// The colour the focus frame takes on `palette`.
QColor FocusFrameColour(const QPalette& palette);

} // namespace qor
