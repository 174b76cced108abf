/*
 * Helpers that give the window's framed groups their raised frames, coloured labels and fixed
 * rows. A label made with a colour keeps it in a dynamic property, so Colour can choose between it
 * and the palette's text colour again whenever RecolourLabels runs. Colour keeps the wanted colour
 * only when ContrastRatio against the window background is at least 3. Row places each widget at a
 * scaled offset by adding the gap from where the previous widget ended, and SetMarginsFromEdges
 * takes off whatever frame the style draws.
 */
#include "app/frame_layout.h"

#include <algorithm>
#include <cmath>

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QVariant>

#include "app/window_scale.h"

namespace qor {

QFrame* MakeFrame(QWidget* parent, const char* name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}

namespace {

const char* const WantedColour = "qorWantedColour";

double Luminance(const QColor& colour)
{
    // Linearises one sRGB channel; 0.5 becomes about 0.214.
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The wanted colour where it stands out from the window's background at
// least 3:1 (the guidelines' least for large text; the navy headings reach
// 14:1 on the usual light grey, the teal name line 4:1), else the palette's
// text colour (a dark or high-contrast theme).
void Colour(QLabel* label, const QPalette& inherited)
{
    // Labels made without a colour carry no property and keep their palette.
    const QVariant wanted = label->property(WantedColour);
    if (!wanted.isValid())
        return;
    const QColor colour = wanted.value<QColor>();
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ContrastRatio(colour, inherited.color(QPalette::Window)) >= 3.0
                                                   ? colour
                                                   : inherited.color(QPalette::WindowText));
    label->setPalette(palette);
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The order of the colours does not matter; white on black gives 1.05 / 0.05 = 21, and equal
    // colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font, const QColor* colour)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    if (colour) {
        label->setProperty(WantedColour, *colour);
        // Without a parent the default palette stands for the background.
        Colour(label, parent ? parent->palette() : QPalette());
    }
    return label;
}

void RecolourLabels(QWidget* root)
{
    // The root's palette: a change reaches the root before its children.
    for (QLabel* label : root->findChildren<QLabel*>())
        Colour(label, root->palette());
}

int LaidWidth(const QWidget* widget)
{
    // A fixed size (minimum equal to maximum, as after setFixedWidth(80)) counts as 80 even when
    // the size hint differs.
    return widget->minimumWidth() == widget->maximumWidth() ? widget->maximumWidth() : widget->sizeHint().width();
}

int LaidHeight(const QWidget* widget)
{
    return widget->minimumHeight() == widget->maximumHeight() ? widget->maximumHeight()
                                                              : widget->sizeHint().height();
}

void SetMarginsFromEdges(QBoxLayout* layout, const QWidget* owner, const QMargins& fromEdges)
{
    const QRect outer = owner->rect();
    const QRect inner = owner->contentsRect();
    // The style's frame on each side is the gap between the outer rect and the contents rect.
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    // E.g. 8 scaled to 8 inside a 2-pixel frame gives a margin of 6; a frame wider than the
    // distance gives 0.
    const QMargins margins = Scaled(fromEdges) - frame;
    layout->setContentsMargins(std::max(margins.left(), 0), std::max(margins.top(), 0),
                               std::max(margins.right(), 0), std::max(margins.bottom(), 0));
    layout->setSpacing(0);
}

Row& Row::at(int offset, QWidget* widget, int lowered)
{
    offset = Scaled(offset);
    lowered = Scaled(lowered);
    // The gap from the previous widget's end: a widget at 10 that is 60 wide ends at 70, so one at
    // 100 gets 30 of spacing.
    layout_->addSpacing(offset - end_);
    if (lowered > 0) {
        // A lowered widget sits in its own column, pushed down by the spacing and held up by the
        // stretch below it.
        auto* column = new QVBoxLayout;
        column->setSpacing(0);
        column->addSpacing(lowered);
        column->addWidget(widget, 0, Qt::AlignLeft);
        column->addStretch();
        layout_->addLayout(column);
    } else {
        layout_->addWidget(widget, 0, Qt::AlignLeft | Qt::AlignTop);
    }
    end_ = offset + LaidWidth(widget);
    return *this;
}

void Row::stretch()
{
    layout_->addStretch(1);
}

void AddHeadingAbove(QVBoxLayout* column, QLabel* heading, int headingIndent, QWidget* control, int controlTop)
{
    auto* headingRow = new QHBoxLayout;
    headingRow->setSpacing(0);
    Row(headingRow).at(headingIndent, heading).stretch();
    column->addLayout(headingRow);
    // Keeps the control's top at controlTop from the heading's top: 20 with a 14-pixel heading
    // leaves 6.
    column->addSpacing(Scaled(controlTop) - LaidHeight(heading));
    column->addWidget(control, 1);
}

} // namespace qor
