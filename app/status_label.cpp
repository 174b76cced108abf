/*
 * Each construction registers a factory that wraps StatusLabel objects in an interface reporting
 * the label's text as its accessible name. setStatus then posts a name-change event, which is how
 * a screen reader learns of the new text.
 */
#include "app/status_label.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace qor {

namespace {

class StatusLabelAccessible : public QAccessibleWidget {
public:
    explicit StatusLabelAccessible(StatusLabel* label) : QAccessibleWidget(label, QAccessible::StatusBar) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<StatusLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* MakeStatusLabelAccessible(const QString& className, QObject* object)
{
    // Any other class gets nullptr, which leaves that object to Qt's other factories.
    if (className != QLatin1String(StatusLabel::staticMetaObject.className()) || !object)
        return nullptr;
    return new StatusLabelAccessible(static_cast<StatusLabel*>(object));
}

} // namespace

StatusLabel::StatusLabel(QWidget* parent) : QLabel(parent)
{
    QAccessible::installFactory(MakeStatusLabelAccessible);  // Qt keeps each factory once
}

void StatusLabel::setStatus(const QString& status)
{
    // Setting the same text again returns early, so an unchanged count is not announced a second
    // time.
    if (status == text())
        return;
    setText(status);
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

} // namespace qor
