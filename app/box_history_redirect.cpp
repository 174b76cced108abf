#include "app/box_history_redirect.h"

#include <memory>

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

namespace qor {

BoxHistoryRedirect::BoxHistoryRedirect(QAction* undo, QAction* redo, QObject* parent)
    : QObject(parent), undo_(undo), redo_(redo)
{
}

bool BoxHistoryRedirect::isHistoryKey(const QKeyEvent& key) const
{
    if (key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo))
        return true;
    const QKeySequence pressed(key.keyCombination());
    for (const QAction* action : {undo_, redo_})
        if (action->shortcuts().contains(pressed))
            return true;
    return false;
}

bool BoxHistoryRedirect::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Left unaccepted, the key goes to the window's shortcut, not the box.
        return isHistoryKey(*static_cast<QKeyEvent*>(event));
    case QEvent::KeyPress:
        // A key no shortcut took (the action disabled) must not reach the box's own undo either.
        return isHistoryKey(*static_cast<QKeyEvent*>(event));
    case QEvent::ContextMenu:
        showContextMenu(watched, *static_cast<QContextMenuEvent*>(event));
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

void BoxHistoryRedirect::showContextMenu(QObject* box, const QContextMenuEvent& event)
{
    // A box that scrolls gets the event on its viewport.
    if (auto* viewport = qobject_cast<QWidget*>(box); viewport && qobject_cast<QPlainTextEdit*>(viewport->parent()))
        box = viewport->parent();
    std::unique_ptr<QMenu> menu;
    if (auto* line = qobject_cast<QLineEdit*>(box))
        menu.reset(line->createStandardContextMenu());
    else if (auto* text = qobject_cast<QPlainTextEdit*>(box))
        menu.reset(text->createStandardContextMenu(event.pos()));
    if (!menu)
        return;
    const QList<QAction*> items = menu->actions();
    for (qsizetype i = 0; i < items.size(); ++i) {
        QAction* item = items[i];
        QString role = item->objectName();
        // A line edit's items have no names: an editable one's menu starts with undo and redo.
        if (role.isEmpty() && i < 2 && qobject_cast<QLineEdit*>(box) && !static_cast<QLineEdit*>(box)->isReadOnly())
            role = i == 0 ? QStringLiteral("edit-undo") : QStringLiteral("edit-redo");
        QAction* target = role == QLatin1String("edit-undo")   ? undo_
                          : role == QLatin1String("edit-redo") ? redo_
                                                               : nullptr;
        if (!target)
            continue;
        QObject::disconnect(item, &QAction::triggered, nullptr, nullptr);
        connect(item, &QAction::triggered, target, &QAction::trigger);
        item->setEnabled(target->isEnabled());
    }
    menu->exec(event.globalPos());
}

} // namespace qor
