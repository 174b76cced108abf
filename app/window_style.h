#pragma once
// The window's style: the application's own look, with the keyboard focus
// plainly shown (a frame two pixels wide around the focused control: edit
// boxes, the message box, lists, drop-downs, buttons; in the theme's highlight
// colour where it stands out from the window 3:1, else in its text colour),
// drop-downs that open as a list below themselves, and on a dark window
// edit boxes, drop-downs and radio buttons whose edges stand out 3:1.
class QColor;
class QPalette;

namespace qor {

// Makes it the application's style, once (later calls do nothing).
void UseWindowStyle();

// The colour the focus frame takes on `palette`.
QColor FocusFrameColour(const QPalette& palette);
// The colour unfocused edit boxes, drop-downs and radio buttons get their
// edges in on `palette`; none (invalid) where the style's own edges show.
QColor EdgeColour(const QPalette& palette);

} // namespace qor
