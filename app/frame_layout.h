#pragma once
// Small helpers for laying the window's framed groups out: raised frames,
// headings, and fixed rows whose widgets sit at the offsets of the window's
// original look while the layout around them grows. Offsets and margins are
// given at the original look's size and laid out at the window's scale.
#include <QMargins>

class QBoxLayout;
class QColor;
class QFont;
class QFrame;
class QLabel;
class QString;
class QVBoxLayout;
class QWidget;

namespace qor {

QFrame* MakeFrame(QWidget* parent, const char* name);
// A label in `font`, in `colour` when one is given and it reads well on the
// window's background; otherwise in the palette's text colour.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font, const QColor* colour);
// Colours the labels MakeLabel made under `root` again for the palette they
// now have (after the desktop's palette changed).
void RecolourLabels(QWidget* root);
// The contrast ratio of two colours as the web's accessibility guidelines
// define it (1 to 21).
double ContrastRatio(const QColor& a, const QColor& b);

// The size a layout gives a widget: a fixed size as it is, anything else as it asks.
int LaidWidth(const QWidget* widget);
int LaidHeight(const QWidget* widget);

// Sets a layout's margins so that its contents start at `fromEdges` from the
// owner's outer edges, whatever frame the style draws inside them; no spacing.
void SetMarginsFromEdges(QBoxLayout* layout, const QWidget* owner, const QMargins& fromEdges);

// A fixed row: each widget at its offset from the row's start (lowered by
// some pixels where asked), the rest of the row empty.
class Row {
public:
    explicit Row(QBoxLayout* layout) : layout_(layout) {}
    Row& at(int offset, QWidget* widget, int lowered = 0);
    // The rest of the row takes what the row grows by.
    void stretch();

private:
    QBoxLayout* layout_;
    int end_ = 0;
};

// A frame's heading above its control, which starts `controlTop` below the
// heading's top whatever the heading's height; the control takes the growth.
void AddHeadingAbove(QVBoxLayout* column, QLabel* heading, int headingIndent, QWidget* control, int controlTop);

} // namespace qor
