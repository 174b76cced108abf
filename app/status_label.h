#pragma once
// A label whose text is a status a screen reader should hear when it changes
// (the find window's count). Over AT-SPI it is a status bar whose name is its
// text, and each new text is sent as a change of that name.
#include <QLabel>

namespace qor {

class StatusLabel : public QLabel {
    Q_OBJECT
public:
    explicit StatusLabel(QWidget* parent = nullptr);

    // Shows `text` and tells assistive technology when it differs from the shown one.
    void setStatus(const QString& text);
};

} // namespace qor
