#include "app/frame_layout.h"

#include <algorithm>

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>

namespace qor {

QFrame* MakeFrame(QWidget* parent, const char* name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font, const QColor* colour)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    if (colour) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, *colour);
        label->setPalette(palette);
    }
    return label;
}

int LaidWidth(const QWidget* widget)
{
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
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    const QMargins margins = fromEdges - frame;
    layout->setContentsMargins(std::max(margins.left(), 0), std::max(margins.top(), 0),
                               std::max(margins.right(), 0), std::max(margins.bottom(), 0));
    layout->setSpacing(0);
}

Row& Row::at(int offset, QWidget* widget, int lowered)
{
    layout_->addSpacing(offset - end_);
    if (lowered > 0) {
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
    column->addSpacing(controlTop - LaidHeight(heading));
    column->addWidget(control, 1);
}

} // namespace qor
