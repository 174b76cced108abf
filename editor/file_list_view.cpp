/*
 * Gives FileListView an accessibility tree in which each row under the view's root index is one
 * list item. The constructor installs a factory that answers Qt with a FileListAccessible for the
 * FileListView class. That interface counts rows under rootIndex in the view's model column and
 * makes a FileItemAccessible for a row when it is first asked for. Items are registered with
 * QAccessible and cached by persistent index, so a later request for the same row returns the same
 * object. When the root changes, the cache is deleted and rebuilt. Each item reads its name,
 * rectangle and state from the view at the moment it is asked, and reports itself invalid once its
 * view or row is gone.
 */
#include "editor/file_list_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QPointer>

namespace qor {

namespace {

// One row of the list; it holds its view through a QPointer and its row through a persistent
// index, so it follows rows that move and turns invalid once either is destroyed.
class FileItemAccessible : public QAccessibleInterface {
public:
    FileItemAccessible(QListView* view, const QModelIndex& index) : view_(view), index_(index) {}

    bool isValid() const override { return view_ && index_.isValid(); }
    // The item has no QObject of its own; everything it reports is read from the view.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    // The parent is the interface QAccessible holds for the view, which for a FileListView comes
    // from the factory below.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        // The AccessibleTextRole data is the name when it is set; an empty one falls back to the
        // display text.
        const QString name = index_.data(Qt::AccessibleTextRole).toString();
        return name.isEmpty() ? index_.data(Qt::DisplayRole).toString() : name;
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect item = view_->visualRect(index_);
        // visualRect is in viewport coordinates, so its top-left is mapped through the viewport to
        // give the screen rectangle assistive technology expects.
        return QRect(view_->viewport()->mapToGlobal(item.topLeft()), item.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.selectable = true;
        s.focusable = true;
        s.selected = view_->selectionModel() && view_->selectionModel()->isSelected(index_);
        s.focused = view_->hasFocus() && view_->currentIndex() == index_;
        // A row scrolled out of the viewport still counts as a child; it is only marked invisible.
        s.invisible = !view_->viewport()->rect().intersects(view_->visualRect(index_));
        return s;
    }

    // Read by indexOfChild after its role check, to recover the row.
    QPersistentModelIndex index() const { return index_; }

private:
    QPointer<QListView> view_;
    QPersistentModelIndex index_;
};

class FileListAccessible : public QAccessibleWidget {
public:
    explicit FileListAccessible(QListView* view) : QAccessibleWidget(view, QAccessible::List) {}
    // The registered items are deleted with the list, so no cached Id outlives the cache that
    // holds it.
    ~FileListAccessible() override { forgetItems(); }

    int childCount() const override
    {
        // Rows under rootIndex only: a shown folder with 3 files gives 3 children whatever the
        // model's top level holds; no model gives 0.
        return view()->model() ? view()->model()->rowCount(view()->rootIndex()) : 0;
    }

    QAccessibleInterface* child(int row) const override
    {
        if (!view()->model() || row < 0 || row >= childCount())
            return nullptr;
        // Items of a folder no longer shown are let go.
        if (root_ != QPersistentModelIndex(view()->rootIndex())) {
            // child() is const in the interface but must drop the cache here, hence the
            // const_cast; root_ and items_ are mutable for the same reason.
            const_cast<FileListAccessible*>(this)->forgetItems();
            root_ = view()->rootIndex();
        }
        // The index is taken in the view's modelColumn, so a row is one item and not one per
        // column.
        const QModelIndex index = view()->model()->index(row, view()->modelColumn(), view()->rootIndex());
        // The same item is the same object for the bridge as long as it lives.
        if (const auto known = items_.constFind(index); known != items_.constEnd())
            if (QAccessibleInterface* item = QAccessible::accessibleInterface(*known))
                return item;
        auto* item = new FileItemAccessible(view(), index);
        // registerAccessibleInterface takes the item over and returns the Id kept in the cache; a
        // cached Id whose interface is gone fell through to here and is overwritten by insert.
        items_.insert(index, QAccessible::registerAccessibleInterface(item));
        return item;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // The role and parent are checked before the static_cast below, so only a ListItem whose
        // parent is this list is read as a FileItemAccessible.
        if (!child || child->role() != QAccessible::ListItem || child->parent() != this)
            return -1;
        const QPersistentModelIndex index = static_cast<const FileItemAccessible*>(child)->index();
        // An item whose row lies under another root gives -1.
        return index.parent() == view()->rootIndex() ? index.row() : -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The global point is mapped into viewport coordinates before indexAt; a point over no row
        // yields nullptr.
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        // Goes through child() so the caller receives the same cached object as by row.
        return index.isValid() ? child(index.row()) : nullptr;
    }

private:
    QListView* view() const { return static_cast<QListView*>(widget()); }

    // Deletes every registered item by its Id and empties the cache.
    void forgetItems()
    {
        for (const QAccessible::Id id : std::as_const(items_))
            QAccessible::deleteAccessibleInterface(id);
        items_.clear();
    }

    // The root the cached items were made for; child() compares it with the view's current root.
    mutable QPersistentModelIndex root_;
    mutable QHash<QPersistentModelIndex, QAccessible::Id> items_;
};

// Qt passes each installed factory a class name and object; this one answers only for the
// FileListView class name and returns nullptr otherwise, so other factories and Qt's own
// interfaces still apply.
QAccessibleInterface* MakeFileListAccessible(const QString& className, QObject* object)
{
    if (className != QLatin1String(FileListView::staticMetaObject.className()) || !object)
        return nullptr;
    return new FileListAccessible(static_cast<FileListView*>(object));
}

} // namespace

FileListView::FileListView(QWidget* parent) : QListView(parent)
{
    QAccessible::installFactory(MakeFileListAccessible);  // Qt keeps each factory once
}

} // namespace qor
