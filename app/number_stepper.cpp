/*
 * Steps an integer shown in a line edit between a minimum and a maximum. The edit's text decides
 * the value: position() parses it on every call and caches the last good value in position_,
 * setPosition() writes only when the value differs, and step() goes through both. The stepper
 * draws two arrow halves and steps on a left click in either half. An event filter on the edit
 * steps on the up and down keys.
 */
#include "app/number_stepper.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace qor {

namespace {

QChar GroupSeparator()
{
    const QString sep = QLocale::system().groupSeparator();
    // An empty or multi-character separator is replaced by a comma, so the grouping loop and the
    // removal in position() work on one character.
    return sep.size() == 1 ? sep.at(0) : QLatin1Char(',');
}

} // namespace

NumberStepper::NumberStepper(QLineEdit* buddy, int minimum, int maximum, int position, QWidget* parent)
    : QWidget(parent), buddy_(buddy), minimum_(minimum), maximum_(maximum), position_(position)
{
    setFocusPolicy(Qt::NoFocus);
    buddy_->setText(FormatNumber(position));
    buddy_->installEventFilter(this);
}

QString NumberStepper::FormatNumber(int value)
{
    // Widened to long long before negating, so the most negative int does not overflow. For
    // -1234567 the digits are "1234567"; separators go in at 4 and then at 1, giving "1,234,567",
    // and the minus comes last.
    QString digits = QString::number(value < 0 ? -static_cast<long long>(value) : value);
    const QChar sep = GroupSeparator();
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, sep);
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

int NumberStepper::position() const
{
    QString text = buddy_->text().trimmed();
    text.remove(GroupSeparator());
    if (text.isEmpty()) {
        // An empty box reads as 0 pulled into the range: with a minimum of 16 it reads 16.
        position_ = std::clamp(0, minimum_, maximum_);
        return position_;
    }
    bool ok = false;
    const long long value = text.toLongLong(&ok);
    // Text that does not parse leaves position_ as it was, so the last good value stays.
    if (ok)
        position_ = static_cast<int>(std::clamp<long long>(value, minimum_, maximum_));
    return position_;
}

void NumberStepper::setPosition(int value)
{
    value = std::clamp(value, minimum_, maximum_);
    // Compared with what the box reads now, so a number typed since the last
    // setting is never taken for the position.
    if (value == position())
        return;
    position_ = value;
    buddy_->setText(FormatNumber(value));
}

void NumberStepper::step(int delta)
{
    const int from = position();
    const int to = std::clamp(from + delta, minimum_, maximum_);
    if (to != from)
        setPosition(to);
}

void NumberStepper::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    const int half = height() / 2;
    const QRect halves[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    const QStyle::PrimitiveElement arrows[2] = {QStyle::PE_IndicatorArrowUp, QStyle::PE_IndicatorArrowDown};
    for (int i = 0; i < 2; ++i) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = halves[i];
        button.state |= QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &painter, this);
        option.rect = halves[i].adjusted(3, 2, -3, -2);
        style()->drawPrimitive(arrows[i], &option, &painter, this);
    }
}

void NumberStepper::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    step(event->position().y() < height() / 2.0 ? 1 : -1);
}

bool NumberStepper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == buddy_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            step(key->key() == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qor
