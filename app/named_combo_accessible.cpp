/*
 * Gives each non-editable combo box that has an accessible name an accessibility interface of its
 * own: that name as its name, the current entry as its value, and one action that opens the list.
 * Qt asks the installed factory about each object, and a null answer leaves Qt's own interface in
 * place.
 */
#include "app/named_combo_accessible.h"

#include <QAccessibleWidget>
#include <QComboBox>

namespace qor {

namespace {

class NamedComboAccessible : public QAccessibleWidget {
public:
    explicit NamedComboAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return box()->accessibleName();
        if (t == QAccessible::Value)
            return box()->currentText();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override { return {showMenuAction()}; }

    void doAction(const QString& actionName) override
    {
        // The press action opens the list too, though only the show-menu action is listed.
        if (actionName == showMenuAction() || actionName == pressAction())
            box()->showPopup();
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* MakeNamedCombo(const QString& className, QObject* object)
{
    if (className != QLatin1String("QComboBox") || !object || !object->isWidgetType())
        return nullptr;
    auto* box = static_cast<QComboBox*>(object);
    if (box->isEditable() || box->accessibleName().isEmpty())
        return nullptr;
    return new NamedComboAccessible(box);
}

} // namespace

void InstallNamedComboAccessible()
{
    QAccessible::installFactory(MakeNamedCombo);  // Qt keeps each factory once
}

} // namespace qor
