#pragma once
// A spinner attached to an edit box: the box shows the number, the spinner
// keeps the range. Setting a position other than the one the box reads writes
// the number into the box (with a thousands separator from 1000 up); reading the
// position parses the box; the up and down arrow keys in the box step it.
#include <QWidget>

class QLineEdit;

namespace qor {

class NumberStepper : public QWidget {
    Q_OBJECT

public:
    // Writes the initial position into the box.
    NumberStepper(QLineEdit* buddy, int minimum, int maximum, int position, QWidget* parent = nullptr);

    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    QLineEdit* buddy() const { return buddy_; }

    // The number in the box, an empty box reading as 0, kept within the
    // range; text that is no number reads as the last position.
    int position() const;
    // Writes the number into the box unless the box already reads it.
    void setPosition(int value);
    // One step up (+1) or down (-1) from the position read, as the arrows do.
    void step(int delta);

    // "1,234": the number with the system's thousands separator from 1000 up.
    static QString FormatNumber(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* buddy_;
    int minimum_;
    int maximum_;
    mutable int position_;
};

} // namespace qor
