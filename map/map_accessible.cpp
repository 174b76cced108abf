/*
 * Exposes the story map's boxes and arrows to assistive technology. A factory installed in Qt
 * gives each StoryMapView a MapViewAccessible, which lists the view's own widget children first
 * and then one MapItemAccessible per item. Items are created lazily, the first time they are asked
 * for, and registered with Qt. Each item keeps only a QPointer to the view and its index, so it
 * reports itself invalid once the view is gone or the item count drops to its index or below. The
 * view's interface deletes every item it made when it is destroyed.
 */
#include "map/map_accessible.h"

#include <vector>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "map/story_map_window.h"

namespace qor {

namespace {

// One box or arrow: item `index` of the view (boxes first, then arrows).
class MapItemAccessible : public QAccessibleInterface {
public:
    MapItemAccessible(StoryMapView* view, int index) : view_(view), index_(index) {}

    // A deleted view nulls the QPointer. An index at or past the count is invalid: for example,
    // item 5 becomes invalid after the map shrinks to 5 items.
    bool isValid() const override { return view_ && index_ < view_->itemCount(); }
    // No QObject stands behind an item, so Qt reaches it only through the view's child().
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        // Only the Name text is provided; every other text is empty.
        return isValid() && t == QAccessible::Name ? view_->itemName(index_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return isValid() ? view_->itemScreenRect(index_) : QRect(); }
    QAccessible::Role role() const override
    {
        // Arrows read as links and boxes as buttons; an invalid item reads as a button.
        return isValid() && view_->itemIsArrow(index_) ? QAccessible::Link : QAccessible::Button;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        state.selectable = true;
        state.selected = isValid() && view_->itemIsChosen(index_);
        // An item with an empty screen rectangle, including an invalid one, is marked invisible.
        state.invisible = rect().isEmpty();
        return state;
    }

private:
    QPointer<StoryMapView> view_;
    int index_;
};

// The view: its own children (viewport, scroll bars) and then every item.
class MapViewAccessible : public QAccessibleWidget {
public:
    explicit MapViewAccessible(StoryMapView* view) : QAccessibleWidget(view, QAccessible::Graphic) {}

    ~MapViewAccessible() override
    {
        // Items are registered with Qt, so they are deleted through Qt by their unique id.
        for (QAccessibleInterface* item : items_)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(item));
    }

    // Qt's own children come first, so item i is child own + i.
    int childCount() const override { return QAccessibleWidget::childCount() + view()->itemCount(); }

    QAccessibleInterface* child(int index) const override
    {
        const int own = QAccessibleWidget::childCount();
        if (index < own)
            return QAccessibleWidget::child(index);
        const int item = index - own;
        if (item >= view()->itemCount())
            return nullptr;
        // Every missing item up to the requested one is created, which keeps items_[i] as item i.
        // For example, asking for item 3 when none exist creates items 0 through 3.
        while (static_cast<int>(items_.size()) <= item) {
            auto* created = new MapItemAccessible(view(), static_cast<int>(items_.size()));
            QAccessible::registerAccessibleInterface(created);
            items_.push_back(created);
        }
        return items_[static_cast<std::size_t>(item)];
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Items are matched by pointer; any other child is left to QAccessibleWidget.
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (items_[i] == child)
                return QAccessibleWidget::childCount() + static_cast<int>(i);
        }
        return QAccessibleWidget::indexOfChild(child);
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The walk runs from the last item down, so arrows, which are listed after boxes, win
        // where they overlap a box.
        for (int i = view()->itemCount() - 1; i >= 0; --i) {
            if (view()->itemScreenRect(i).contains(x, y))
                return child(QAccessibleWidget::childCount() + i);
        }
        // A point on no item falls back to the view's own children, such as the viewport and
        // scroll bars.
        return QAccessibleWidget::childAt(x, y);
    }

    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        // A view with no name of its own takes its window title as its name.
        return t == QAccessible::Name && own.isEmpty() ? view()->windowTitle() : own;
    }

private:
    StoryMapView* view() const { return static_cast<StoryMapView*>(widget()); }

    // This is mutable because the const child() creates items on demand.
    mutable std::vector<QAccessibleInterface*> items_;
};

// Any object that is not a StoryMapView gets nullptr, which leaves it to Qt's other factories.
QAccessibleInterface* MapFactory(const QString&, QObject* object)
{
    if (auto* view = qobject_cast<StoryMapView*>(object))
        return new MapViewAccessible(view);
    return nullptr;
}

} // namespace

void InstallMapAccessibility()
{
    QAccessible::installFactory(MapFactory);  // Qt keeps each factory once
}

} // namespace qor
