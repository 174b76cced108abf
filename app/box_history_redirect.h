#pragma once
// The edit boxes keep no undo history of their own: the story's history
// holds every change. This filter sends a box's undo and redo keys and the
// undo and redo items of its context menu to the window's actions, which are
// enabled exactly when the story's history has a step to undo or redo. A box
// that scrolls takes its context menu on its viewport: install the filter
// there too.
#include <QObject>

class QAction;
class QContextMenuEvent;
class QKeyEvent;

namespace qor {

class BoxHistoryRedirect : public QObject {
    Q_OBJECT

public:
    BoxHistoryRedirect(QAction* undo, QAction* redo, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isHistoryKey(const QKeyEvent& key) const;
    void showContextMenu(QObject* box, const QContextMenuEvent& event);

    QAction* undo_;
    QAction* redo_;
};

} // namespace qor
