#pragma once
// An action named by its role, with its caption and key.
#include <QAction>
#include <QKeySequence>
#include <QLatin1String>

namespace qor {

inline QAction* MakeAction(QObject* parent, const char* name, const QString& caption, const QKeySequence& shortcut = {})
{
    auto* action = new QAction(caption, parent);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    return action;
}

} // namespace qor
