/*
 * Shows the story map in a zoomable Qt view and turns mouse and key actions on it into edit
 * requests. StoryMapWindow::Refresh pulls the story from its source callback, runs the checker,
 * builds the map, translates its words, lays it out and draws it into the scene, then hands the
 * map and geometry to StoryMapView by pointer through setShown. The view owns only the marks it
 * draws over that picture (current page, find matches, chosen item, drag line), and it rebuilds
 * them whenever it is handed a new drawing. Clicks, drags, keys and double clicks become view
 * signals, which the window turns into requests that carry the source page as a zero-based index.
 * Before such a request, the window remembers where the touched page sat on screen, so the next
 * redraw keeps that page under the pointer. Redraws after story changes pass through a single-shot
 * timer and wait until the window is visible.
 */
#include "map/story_map_window.h"

#include <QAccessible>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QGraphicsItem>
#include <QGraphicsLineItem>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtMath>

#include <algorithm>
#include <memory>

#include "map/map_accessible.h"
#include "map/map_layout.h"
#include "map/map_scene.h"
#include "map/map_style.h"
#include "encoding/sjis_text.h"
#include "platform/file_writing.h"
#include "story/map_edits.h"

namespace qor {

namespace {

// One wheel notch (120 units of angle delta) or one +/- key press scales by this factor. zoomBy
// keeps the resulting scale between MinScale and MaxScale.
constexpr double ZoomStep = 1.2;
constexpr double MinScale = 0.1;
constexpr double MaxScale = 4.0;

// The map is built in the window's source language; its own words are
// replaced here, before the layout measures them.
void TranslateLabels(StoryMap& map)
{
    // Only the End node's label is replaced here. Page labels come from the story's own text and
    // stay as built.
    for (MapNode& node : map.nodes)
        if (node.kind == MapNodeKind::End)
            node.label = StoryMapWindow::tr("閉じる").toStdString();
    // The seconds are put back into the translated pattern, so a 30-second timer gets the
    // translation's form with 30 in it.
    for (MapEdge& edge : map.edges)
        if (edge.kind == MapEdgeKind::Timer)
            edge.label = StoryMapWindow::tr("%1秒").arg(edge.seconds).toStdString();
}

// Builds rich text for the legend from the same map_style colours that the drawing uses: three box
// swatches, two arrow samples, then a grey line of usage help.
QString LegendText()
{
    using namespace map_style;
    // The border colour serves for both the swatch's text and its one-pixel frame.
    const auto swatch = [](const char* fill, const char* border, const QString& text) {
        return QStringLiteral("<span style=\"background:%1; color:%2; border:1px solid %2\">&nbsp;%3&nbsp;</span>")
                .arg(QLatin1String(fill), QLatin1String(border), text);
    };
    const auto arrow = [](const char* colour, const QString& text) {
        return QStringLiteral("<span style=\"color:%1\">%2</span>&nbsp; ").arg(QLatin1String(colour), text);
    };
    return swatch(StartFill, StartBorder, StoryMapWindow::tr("はじめのページ")) + QStringLiteral("&nbsp; ") +
           swatch(EndingFill, EndingBorder, StoryMapWindow::tr("行き止まり")) + QStringLiteral("&nbsp; ") +
           swatch(UnreachableFill, UnreachableText, StoryMapWindow::tr("たどり着けない")) + QStringLiteral("&nbsp; ") +
           arrow(BrokenArrow, StoryMapWindow::tr("── 中身のないページへ")) +
           arrow(TimerArrow, StoryMapWindow::tr("- - タイマー")) +
           QStringLiteral("<span style=\"color:#666\">%1</span>")
                   .arg(StoryMapWindow::tr("Ctrl+ホイール・＋／－で拡大縮小、ドラッグで移動、クリックでそのページへ。"
                                           "ページからページへドラッグでリンク、矢印の先をドラッグで行き先の変更、Delete で削除"));
}

} // namespace


// Pointer travel below which a press and release is a click, not a drag.
constexpr int ClickSlop = 4;

// ScrollHandDrag lets a drag on empty space pan the map. AnchorUnderMouse keeps the point under
// the pointer fixed while zooming. StrongFocus lets arrow keys, Tab and Delete reach the view.
StoryMapView::StoryMapView(QGraphicsScene* scene, QWidget* parent) : QGraphicsView(scene, parent)
{
    setDragMode(QGraphicsView::ScrollHandDrag);
    setRenderHint(QPainter::Antialiasing);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setBackgroundBrush(Qt::white);
    setFocusPolicy(Qt::StrongFocus);
    // Before the name: naming the view makes its accessible interface, which
    // must come from the map's factory and is kept once made.
    InstallMapAccessibility();
    setAccessibleName(tr("ストーリーマップ"));
}

// Accessible items are the nodes followed by the edges. Taking the min of each pair keeps the
// count within both vectors, so after a failed layout (empty geometry) the count is 0.
int StoryMapView::itemCount() const
{
    if (!map_ || !geometry_)
        return 0;
    return static_cast<int>(std::min(map_->nodes.size(), geometry_->nodes.size()) +
                            std::min(map_->edges.size(), geometry_->edges.size()));
}

// Indices below the node count are boxes, and those at or above it are arrows in edge order. With
// no map, every index counts as a box.
bool StoryMapView::itemIsArrow(int index) const
{
    return map_ && index >= static_cast<int>(map_->nodes.size());
}

// A box gives its page with no slot, and the End box gives CloseTarget. An arrow gives its source
// page and a zero-based slot, or -1 for a timer. For example, link slot 3 of page 7 becomes {7,
// 2}.
MapChoice StoryMapView::choiceOfItem(int index) const
{
    if (!itemIsArrow(index)) {
        const MapNode& node = map_->nodes[static_cast<std::size_t>(index)];
        return {node.kind == MapNodeKind::End ? CloseTarget : node.page, std::nullopt};
    }
    const MapEdge& edge = map_->edges[static_cast<std::size_t>(index) - map_->nodes.size()];
    return {map_->nodes[static_cast<std::size_t>(edge.from)].page, edge.kind == MapEdgeKind::Timer ? -1 : edge.slot - 1};
}

// A choice with page 0 means nothing is chosen, so no item matches it.
bool StoryMapView::itemIsChosen(int index) const
{
    return index < itemCount() && choice_.page != 0 && choiceOfItem(index) == choice_;
}

// The part of the label after its first line break is the message opening. Missing pages ignore it
// and get their own wording with the page number.
QString StoryMapView::itemName(int index) const
{
    if (index >= itemCount())
        return {};
    if (!itemIsArrow(index)) {
        const MapNode& node = map_->nodes[static_cast<std::size_t>(index)];
        if (node.kind == MapNodeKind::End)
            return tr("閉じる");
        const QString label = QString::fromStdString(node.label);
        const qsizetype lineBreak = label.indexOf(QLatin1Char('\n'));
        if (node.kind == MapNodeKind::Missing)
            return tr("%1 ページ (中身なし)").arg(node.page);
        return lineBreak < 0 ? tr("%1 ページ").arg(node.page)
                             : tr("%1 ページ: %2").arg(node.page).arg(label.mid(lineBreak + 1));
    }
    const MapEdge& edge = map_->edges[static_cast<std::size_t>(index) - map_->nodes.size()];
    const MapNode& from = map_->nodes[static_cast<std::size_t>(edge.from)];
    const MapNode& to = map_->nodes[static_cast<std::size_t>(edge.to)];
    const QString target = to.kind == MapNodeKind::End ? tr("閉じる") : tr("%1 ページ").arg(to.page);
    return edge.kind == MapEdgeKind::Timer ? tr("%1 ページのタイマー → %2").arg(from.page).arg(target)
                                           : tr("%1 ページのリンク%2 → %3").arg(from.page).arg(edge.slot).arg(target);
}

// For an arrow, each path point and the tip count as a 1x1 rectangle. This gives a straight
// horizontal or vertical arrow a bounding box of nonzero size.
QRectF StoryMapView::itemSceneRect(int index) const
{
    if (!itemIsArrow(index))
        return SceneRect(geometry_->nodes[static_cast<std::size_t>(index)]);
    const MapEdgeGeometry& g = geometry_->edges[static_cast<std::size_t>(index) - map_->nodes.size()];
    QRectF bounds;
    for (const MapPoint& point : g.path) {
        const QRectF dot(ScenePoint(point), QSizeF(1, 1));
        bounds = bounds.isNull() ? dot : bounds.united(dot);
    }
    if (g.arrowTip)
        bounds = bounds.united(QRectF(ScenePoint(*g.arrowTip), QSizeF(1, 1)));
    return bounds;
}

QRect StoryMapView::itemScreenRect(int index) const
{
    if (index >= itemCount())
        return {};
    // The box is clipped to the viewport and returned in global screen coordinates. An item
    // scrolled fully out of view gives an empty rectangle.
    const QRect inView = mapFromScene(itemSceneRect(index)).boundingRect().intersected(viewport()->rect());
    if (inView.isEmpty())
        return {};
    return QRect(viewport()->mapToGlobal(inView.topLeft()), inView.size());
}

// This must follow every DrawStoryMap, because redrawing the scene has already deleted the old
// mark items. That is why their pointers are only dropped here, not deleted. A choice whose page
// no longer exists is cleared.
void StoryMapView::setShown(const StoryMap* map, const MapGeometry* geometry)
{
    map_ = map;
    geometry_ = geometry;
    // The scene was drawn again: the old marks are gone with it.
    choiceMark_ = nullptr;
    pageMarks_.clear();
    markPages();
    dragLine_ = nullptr;
    drag_ = Drag::None;
    if (choice_.page != 0 && !nodeIndexOfPage(choice_.page))
        choice_ = {};
    markChoice();
}

void StoryMapView::zoomBy(double factor)
{
    // m11 is the current horizontal scale. The product is clamped, then the view is scaled by the
    // ratio. For example, at 3.5 a factor of 1.2 would give 4.2, so the view scales by 4.0/3.5
    // instead.
    const double current = transform().m11();
    const double wanted = qBound(MinScale, current * factor, MaxScale);
    scale(wanted / current, wanted / current);
}

void StoryMapView::fitStory()
{
    // fitInView may pick any scale; zoomBy(1.0) then only pulls it back into MinScale..MaxScale.
    fitInView(sceneRect(), Qt::KeepAspectRatio);
    const double current = transform().m11();
    if (current > MaxScale || current < MinScale)
        zoomBy(1.0);
}

// This is a linear search. The End node is matched by CloseTarget, because its own page field is
// 0.
std::optional<int> StoryMapView::nodeIndexOfPage(int page) const
{
    if (!map_)
        return std::nullopt;
    for (std::size_t i = 0; i < map_->nodes.size(); ++i) {
        const MapNode& node = map_->nodes[i];
        if (node.kind == MapNodeKind::End ? page == CloseTarget : node.page == page)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

std::optional<int> StoryMapView::pageAt(QPoint at) const
{
    // items() lists the topmost item first, so the box drawn on top wins. Page 0 in an item's data
    // marks the End box and is reported as CloseTarget.
    for (QGraphicsItem* item : items(at)) {
        const QVariant page = item->data(MapPageKey);
        if (page.isValid())
            return page.toInt() == 0 ? CloseTarget : page.toInt();
    }
    return std::nullopt;
}

void StoryMapView::setCurrentPage(int pageNumber)
{
    currentPage_ = pageNumber;
    markPages();
}

void StoryMapView::setMarkedPages(const QList<int>& pageNumbers)
{
    markedPages_ = pageNumbers;
    markPages();
}

// The page in the editor gets a thick frame, the pages the find window
// matches a yellow underlay.
void StoryMapView::markPages()
{
    // The marks belong to the view, so each call deletes them and draws them again from
    // markedPages_ and currentPage_.
    for (QGraphicsItem* mark : pageMarks_)
        delete mark;
    pageMarks_.clear();
    if (!map_ || !geometry_)
        return;
    for (const int page : markedPages_) {
        if (const std::optional<int> node = nodeIndexOfPage(page)) {
            // The underlay reaches 6 pixels beyond the box. Like every mark here, it takes no
            // mouse buttons, so presses fall through to the items beneath it.
            auto* mark = scene()->addRect(SceneRect(geometry_->nodes[static_cast<std::size_t>(*node)]).adjusted(-6, -6, 6, 6),
                                          Qt::NoPen, QColor(map_style::Match));
            mark->setZValue(0.5);
            mark->setAcceptedMouseButtons(Qt::NoButton);
            pageMarks_.push_back(mark);
        }
    }
    // Page 0 means no current page. The frame sits 3 pixels outside the box, inside the underlay's
    // margin.
    if (const std::optional<int> node = currentPage_ != 0 ? nodeIndexOfPage(currentPage_) : std::nullopt) {
        auto* mark = scene()->addRect(SceneRect(geometry_->nodes[static_cast<std::size_t>(*node)]).adjusted(-3, -3, 3, 3),
                                      QPen(QColor(map_style::Current), 2.5));
        mark->setZValue(2);
        mark->setAcceptedMouseButtons(Qt::NoButton);
        pageMarks_.push_back(mark);
    }
}

void StoryMapView::choose(const MapChoice& choice)
{
    choice_ = choice;
    markChoice();
    // A screen reader hears of the box or arrow chosen as of a focused control.
    if (!QAccessible::isActive() || choice.page == 0)
        return;
    // The view's accessible children end with the map items, so item i is child childCount -
    // itemCount + i. Only the first chosen item is announced.
    for (int i = 0; i < itemCount(); ++i) {
        if (!itemIsChosen(i))
            continue;
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(this);
        if (QAccessibleInterface* item = view ? view->child(view->childCount() - itemCount() + i) : nullptr) {
            QAccessibleEvent event(item, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
        return;
    }
}

// The chosen box or arrow is drawn over in the accent colour.
void StoryMapView::markChoice()
{
    // Any earlier choice mark is deleted first, so at most one exists at a time.
    if (choiceMark_) {
        delete choiceMark_;
        choiceMark_ = nullptr;
    }
    if (!map_ || !geometry_ || choice_.page == 0)
        return;
    QPainterPath path;
    if (!choice_.slot) {
        const std::optional<int> node = nodeIndexOfPage(choice_.page);
        if (!node || *node >= static_cast<int>(geometry_->nodes.size()))
            return;
        // A chosen box gets a rounded outline 4 pixels outside it.
        path.addRoundedRect(SceneRect(geometry_->nodes[static_cast<std::size_t>(*node)]).adjusted(-4, -4, 4, 4), 7, 7);
    } else {
        // For a chosen arrow, the mark follows the arrow's spline and runs on to its tip. An edge
        // without path points leaves no mark.
        for (std::size_t i = 0; i < map_->edges.size() && i < geometry_->edges.size(); ++i) {
            const MapEdge& edge = map_->edges[i];
            const int slot = edge.kind == MapEdgeKind::Timer ? -1 : edge.slot - 1;
            if (map_->nodes[static_cast<std::size_t>(edge.from)].page != choice_.page || slot != *choice_.slot)
                continue;
            if (geometry_->edges[i].path.empty())
                return;
            path = SplinePath(geometry_->edges[i].path);
            if (geometry_->edges[i].arrowTip)
                path.lineTo(ScenePoint(*geometry_->edges[i].arrowTip));
        }
    }
    QPen pen(QColor(map_style::Choice), 3.0);
    auto* mark = scene()->addPath(path, pen);
    mark->setZValue(3);
    mark->setAcceptedMouseButtons(Qt::NoButton);
    choiceMark_ = mark;
}

bool StoryMapView::event(QEvent* event)
{
    // Tab walks the arrows of the chosen page rather than leaving the view.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && choice_.page != 0 && map_) {
            stepArrow(key->key() == Qt::Key_Tab ? 1 : -1);
            return true;
        }
    }
    return QGraphicsView::event(event);
}

void StoryMapView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // The exponent counts notches. For example, two notches up (240) give 1.2² = 1.44, and
        // negative deltas zoom out.
        zoomBy(qPow(ZoomStep, event->angleDelta().y() / 120.0));
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
}

void StoryMapView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:  // "+" without Shift on many keyboards
        zoomBy(ZoomStep);
        return;
    case Qt::Key_Minus:
        zoomBy(1.0 / ZoomStep);
        return;
    case Qt::Key_0:
        if (event->modifiers() & Qt::ControlModifier) {
            fitStory();
            return;
        }
        break;
    case Qt::Key_Left: moveChoice(-1, 0); return;
    case Qt::Key_Right: moveChoice(1, 0); return;
    case Qt::Key_Up: moveChoice(0, -1); return;
    case Qt::Key_Down: moveChoice(0, 1); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Only real pages 1..PageCount open in the editor. Enter on the End box does nothing.
        if (choice_.page >= 1 && choice_.page <= PageCount)
            emit pageClicked(choice_.page);
        return;
    case Qt::Key_Delete:
        // Delete passes on the whole choice, so the window can tell a page from a link or timer.
        if (choice_.page != 0)
            emit deletePressed(choice_);
        return;
    default:
        break;
    }
    QGraphicsView::keyPressEvent(event);
}

// To the nearest box whose centre lies in the direction (dx, dy), boxes off
// to the side counting farther; with nothing chosen, to page 1 (or the first box).
void StoryMapView::moveChoice(int dx, int dy)
{
    if (!map_ || !geometry_ || map_->nodes.empty())
        return;
    const std::optional<int> from = choice_.page != 0 ? nodeIndexOfPage(choice_.page) : std::nullopt;
    std::optional<std::size_t> best;
    if (!from) {
        // With nothing chosen, the first node in the map is chosen.
        best = 0;
    } else {
        const QPointF here = SceneRect(geometry_->nodes[static_cast<std::size_t>(*from)]).center();
        double bestDistance = 0;
        for (std::size_t i = 0; i < map_->nodes.size() && i < geometry_->nodes.size(); ++i) {
            const QPointF offset = SceneRect(geometry_->nodes[i]).center() - here;
            // along is the offset projected on the direction, and across is the distance off that
            // axis, weighted double. For example, moving right, a box at (100, 30) scores 160 and
            // one at (150, 0) scores 150, so the second wins. Boxes level with or behind the
            // current one are skipped.
            const double along = offset.x() * dx + offset.y() * dy;
            const double across = std::abs(offset.x() * dy) + std::abs(offset.y() * dx);
            if (static_cast<int>(i) == *from || along <= 0)
                continue;
            const double distance = along + 2 * across;
            if (!best || distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
    }
    if (!best)
        return;
    const MapNode& node = map_->nodes[*best];
    choose({node.kind == MapNodeKind::End ? CloseTarget : node.page, std::nullopt});
    // Scrolls just enough to show the newly chosen box with a 40-pixel margin.
    ensureVisible(SceneRect(geometry_->nodes[*best]), 40, 40);
}

// The next (or previous) arrow leaving the chosen page, then the page again.
void StoryMapView::stepArrow(int step)
{
    // The first stop (no slot) is the page itself. The arrows follow in edge order. For example,
    // links 1 and 2 plus a timer give [page, 0, 1, -1]: Tab from -1 wraps to the page, and Backtab
    // from the page goes to -1. A slot that is not found restarts at the page.
    std::vector<std::optional<int>> stops{std::nullopt};
    for (const MapEdge& edge : map_->edges) {
        if (map_->nodes[static_cast<std::size_t>(edge.from)].page == choice_.page)
            stops.push_back(edge.kind == MapEdgeKind::Timer ? -1 : edge.slot - 1);
    }
    const auto at = std::find(stops.begin(), stops.end(), choice_.slot);
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    const std::ptrdiff_t index = at == stops.end() ? 0 : ((at - stops.begin()) + step + count) % count;
    choose({choice_.page, stops[static_cast<std::size_t>(index)]});
}

void StoryMapView::mousePressEvent(QMouseEvent* event)
{
    // The press point is kept for every button, since move and release measure click slop from it.
    pressAt_ = event->position().toPoint();
    if (event->button() == Qt::LeftButton && map_) {
        for (QGraphicsItem* item : items(pressAt_)) {
            // Arrow heads are tested before boxes in hit order, so grabbing a head that overlaps a
            // box drags the arrow.
            if (item->data(MapArrowHeadKey).toBool()) {
                drag_ = Drag::Arrow;
                dragFrom_ = item->data(MapEdgeKey).toInt();
                event->accept();
                return;
            }
            const QVariant page = item->data(MapPageKey);
            if (page.isValid()) {
                // Only pages with content have links to give.
                const std::optional<int> node = nodeIndexOfPage(page.toInt());
                // Missing and End boxes start no link drag, but their page is still recorded so
                // that a click on them can choose them.
                if (page.toInt() >= 1 && node && map_->nodes[static_cast<std::size_t>(*node)].kind == MapNodeKind::Page) {
                    drag_ = Drag::Link;
                    dragFrom_ = page.toInt();
                } else {
                    drag_ = Drag::None;
                    dragFrom_ = page.toInt();
                }
                // Accepting the press keeps the base view from starting a hand-scroll over a box.
                event->accept();
                return;
            }
        }
    }
    drag_ = Drag::None;
    // -1 marks a press on empty space or an arrow line. The base class then handles it, for
    // example by panning.
    dragFrom_ = -1;
    QGraphicsView::mousePressEvent(event);
}

void StoryMapView::mouseMoveEvent(QMouseEvent* event)
{
    // A move within ClickSlop (Manhattan distance) is still a click, so no rubber line is drawn.
    // For example, 3 pixels right and 1 down is exactly 4, still a click.
    if (drag_ == Drag::None || (event->position().toPoint() - pressAt_).manhattanLength() <= ClickSlop) {
        QGraphicsView::mouseMoveEvent(event);
        return;
    }
    // A rubber line from where the drag began to the pointer.
    const QPointF from = mapToScene(pressAt_);
    const QPointF to = mapToScene(event->position().toPoint());
    if (!dragLine_) {
        auto* line = scene()->addLine(QLineF(from, to), QPen(QColor(map_style::Choice), 2.0, Qt::DashLine));
        line->setZValue(4);
        line->setAcceptedMouseButtons(Qt::NoButton);
        dragLine_ = line;
    } else {
        static_cast<QGraphicsLineItem*>(dragLine_)->setLine(QLineF(from, to));
    }
    event->accept();
}

void StoryMapView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const Drag drag = drag_;
    // The drag state and rubber line are cleared before any signal is sent, so a handler that
    // redraws finds no drag in progress.
    drag_ = Drag::None;
    if (dragLine_) {
        delete dragLine_;
        dragLine_ = nullptr;
    }
    if (event->button() != Qt::LeftButton) {
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    const bool click = (at - pressAt_).manhattanLength() <= ClickSlop;
    if (click) {
        if (dragFrom_ < 0) {
            // The base release ends any hand-scroll. Then an arrow line under the pointer is
            // chosen; otherwise the choice is cleared.
            QGraphicsView::mouseReleaseEvent(event);
            // A click on an arrow chooses it; elsewhere on empty space nothing.
            for (QGraphicsItem* item : items(at)) {
                const QVariant edge = item->data(MapEdgeKey);
                if (edge.isValid() && map_) {
                    const MapEdge& e = map_->edges[static_cast<std::size_t>(edge.toInt())];
                    choose({map_->nodes[static_cast<std::size_t>(e.from)].page,
                            e.kind == MapEdgeKind::Timer ? -1 : e.slot - 1});
                    return;
                }
            }
            choose({});
            return;
        }
        if (drag == Drag::Arrow) {
            // Clicking an arrow head without moving chooses that arrow instead of retargeting it.
            const MapEdge& e = map_->edges[static_cast<std::size_t>(dragFrom_)];
            choose({map_->nodes[static_cast<std::size_t>(e.from)].page, e.kind == MapEdgeKind::Timer ? -1 : e.slot - 1});
            return;
        }
        // Any box in 1..PageCount is chosen and opened, Missing boxes included.
        if (dragFrom_ >= 1 && dragFrom_ <= PageCount) {
            choose({dragFrom_, std::nullopt});
            emit pageClicked(dragFrom_);
        }
        return;
    }
    const std::optional<int> target = pageAt(at);
    if (drag == Drag::Link) {
        // Dropping a link on empty space asks for a new linked page. A drop on the source page
        // itself or on the End box is ignored.
        if (!target)
            emit newPageDropped(dragFrom_);
        else if (*target != dragFrom_ && *target >= 1 && *target <= PageCount)
            emit linkDropped(dragFrom_, *target, at);
    } else if (drag == Drag::Arrow && target) {
        // An arrow may land on any box, End included. The window decides whether that target is
        // allowed.
        emit arrowDropped(dragFrom_, *target);
    } else if (drag == Drag::None) {
        // This was a press on empty space moved beyond the slop, which is a hand-scroll; the base
        // class finishes it.
        QGraphicsView::mouseReleaseEvent(event);
    }
}

void StoryMapView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only a double click that hits neither a box nor an arrow asks for a new page.
    if (event->button() == Qt::LeftButton && !pageAt(event->position().toPoint())) {
        bool onArrow = false;
        for (QGraphicsItem* item : items(event->position().toPoint()))
            onArrow = onArrow || item->data(MapEdgeKey).isValid();
        if (!onArrow) {
            emit emptySpaceDoubleClicked();
            event->accept();
            return;
        }
    }
    QGraphicsView::mouseDoubleClickEvent(event);
}

StoryMapWindow::StoryMapWindow(StorySource story, StoryChecker check, QWidget* parent)
    : QWidget(parent), story_(std::move(story)), check_(std::move(check))
{
    setObjectName(QStringLiteral("StoryMapWindow"));
    setWindowTitle(tr("ストーリーマップ"));
    resize(900, 700);  // shown on its own; a dock gives it its own size

    Scene = new QGraphicsScene(this);
    // The accessibility factory is installed before the view is built and named. The view's
    // constructor calls it too.
    InstallMapAccessibility();
    View = new StoryMapView(Scene, this);
    View->setObjectName(QStringLiteral("storyMapView"));
    Legend = new QLabel(LegendText(), this);
    Legend->setTextFormat(Qt::RichText);
    Legend->setWordWrap(true);
    RedrawTimer = new QTimer(this);
    // Being single-shot, the timer turns a burst of ScheduleRefresh calls into one redraw,
    // RedrawDelayMs after the last call.
    RedrawTimer->setSingleShot(true);
    RedrawTimer->setInterval(RedrawDelayMs);

    LinkTextsBox = new QCheckBox(tr("リンクの文字(&L)"), this);
    LinkTextsBox->setObjectName(QStringLiteral("mapLinkTextsBox"));
    SaveImageButton = new QPushButton(tr("画像として保存(&S)..."), this);
    SaveImageButton->setObjectName(QStringLiteral("mapSaveImageButton"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(View, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Legend, 1);
    bottom->addWidget(LinkTextsBox);
    bottom->addWidget(SaveImageButton);
    layout->addLayout(bottom);

    connect(LinkTextsBox, &QCheckBox::toggled, this, [this](bool on) {
        // Toggling the box sets an explicit choice that overrides the automatic one in
        // showsLinkTexts.
        linkTexts_ = on;
        Refresh();
    });
    connect(SaveImageButton, &QPushButton::clicked, this, &StoryMapWindow::saveImageRequested);

    connect(RedrawTimer, &QTimer::timeout, this, &StoryMapWindow::Refresh);
    // The view works in page numbers from 1, and the window's signals use indices from 0.
    connect(View, &StoryMapView::pageClicked, this, [this](int pageNumber) { emit pageChosen(pageNumber - 1); });
    connect(View, &StoryMapView::linkDropped, this, &StoryMapWindow::onLinkDropped);
    connect(View, &StoryMapView::newPageDropped, this, [this](int from) {
        keepInPlace(from);
        // A link to a new page needs a free slot on the source page; otherwise the request is
        // refused.
        if (!FreeLinkSlot(story_().pages[static_cast<std::size_t>(from - 1)]))
            emit linkRefused(from - 1);
        else
            emit linkedPageRequested(from - 1);
    });
    connect(View, &StoryMapView::arrowDropped, this, &StoryMapWindow::onArrowDropped);
    connect(View, &StoryMapView::emptySpaceDoubleClicked, this, [this] { emit pageRequested(); });
    connect(View, &StoryMapView::deletePressed, this, &StoryMapWindow::onDeletePressed);
}

QRectF StoryMapWindow::pageBox(int pageNumber) const
{
    // This uses the same matching as nodeIndexOfPage, over the window's own map and geometry. It
    // returns a null rectangle when the page has no box.
    for (std::size_t i = 0; i < map_.nodes.size() && i < geometry_.nodes.size(); ++i) {
        const MapNode& node = map_.nodes[i];
        if (node.kind == MapNodeKind::End ? pageNumber == CloseTarget : node.page == pageNumber)
            return SceneRect(geometry_.nodes[i]);
    }
    return {};
}

std::optional<QPointF> StoryMapWindow::arrowHead(int pageNumber, int slot) const
{
    for (std::size_t i = 0; i < map_.edges.size() && i < geometry_.edges.size(); ++i) {
        const MapEdge& edge = map_.edges[i];
        const int edgeSlot = edge.kind == MapEdgeKind::Timer ? -1 : edge.slot - 1;
        if (map_.nodes[static_cast<std::size_t>(edge.from)].page != pageNumber || edgeSlot != slot)
            continue;
        const MapEdgeGeometry& g = geometry_.edges[i];
        if (g.path.empty())
            return std::nullopt;
        // The middle of the head, between the end of the line and the tip.
        const QPointF end = ScenePoint(g.path.back());
        // For example, a line ending at (100, 50) with its tip at (110, 50) gives (105, 50).
        // Without a tip, the line's end is used.
        return g.arrowTip ? (end + ScenePoint(*g.arrowTip)) / 2 : end;
    }
    return std::nullopt;
}

// The new link's text is typed in place: Enter takes it, Escape (or leaving
// the editor) takes the default "NN へ".
void StoryMapWindow::onLinkDropped(int from, int to, QPoint at)
{
    // The page's screen position is recorded before any request that may redraw the map, even a
    // refused one.
    keepInPlace(from);
    if (!FreeLinkSlot(story_().pages[static_cast<std::size_t>(from - 1)])) {
        emit linkRefused(from - 1);
        return;
    }
    // A second drop replaces an editor that is still open. deleteLater keeps the old one alive
    // until control returns to the event loop.
    if (linkTextEditor_)
        linkTextEditor_->deleteLater();
    const QString fallback = DecodeSjis(DefaultLinkText(to));
    auto* editor = new QLineEdit(fallback, View->viewport());
    editor->setObjectName(QStringLiteral("mapLinkTextEditor"));
    editor->setAccessibleName(tr("%1 ページから %2 ページへのリンクの文字").arg(from).arg(to));
    editor->setMinimumWidth(160);
    editor->adjustSize();
    // The editor is centred on the drop point and kept inside the viewport. qMax(0, …) keeps the
    // upper bound nonnegative when the editor is wider or taller than the viewport.
    editor->move(qBound(0, at.x() - editor->width() / 2, qMax(0, View->viewport()->width() - editor->width())),
                 qBound(0, at.y() - editor->height() / 2, qMax(0, View->viewport()->height() - editor->height())));
    editor->selectAll();
    editor->show();
    editor->setFocus();
    linkTextEditor_ = editor;
    // Enter sends returnPressed and then editingFinished, and hiding the editor can send
    // editingFinished again. The shared flag lets only the first call emit linkRequested.
    auto done = std::make_shared<bool>(false);
    auto finish = [this, editor, done, from, to, fallback](bool typed) {
        if (*done)
            return;
        *done = true;
        // Empty typed text also falls back to the default text.
        const QString text = typed && !editor->text().isEmpty() ? editor->text() : fallback;
        editor->hide();
        editor->deleteLater();
        View->setFocus();
        emit linkRequested(from - 1, to, text);
    };
    connect(editor, &QLineEdit::returnPressed, this, [finish] { finish(true); });
    connect(editor, &QLineEdit::editingFinished, this, [finish] { finish(false); });
    escapeLinkText_ = [finish] { finish(false); };
    editor->installEventFilter(this);
}

void StoryMapWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape puts the map away, as it closes the program's other tool windows.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        emit closeRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool StoryMapWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Escape in the link text's editor takes the default text.
    if (watched == linkTextEditor_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && escapeLinkText_) {
        escapeLinkText_();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void StoryMapWindow::onArrowDropped(int edge, int to)
{
    // The edge index comes from the drawn item's data and is checked against the current map.
    if (edge < 0 || edge >= static_cast<int>(map_.edges.size()))
        return;
    const MapEdge& e = map_.edges[static_cast<std::size_t>(edge)];
    const int page = map_.nodes[static_cast<std::size_t>(e.from)].page;
    const bool timer = e.kind == MapEdgeKind::Timer;
    // Only a timer can close the game; a link leads to a page.
    if (to == CloseTarget && !timer)
        return;
    keepInPlace(page);
    // The slot sent is zero-based, or -1 for a timer, matching MapChoice.
    emit retargetRequested(page - 1, timer ? -1 : e.slot - 1, to);
}

void StoryMapWindow::onDeletePressed(const MapChoice& choice)
{
    // The End box and any number outside 1..PageCount cannot be deleted.
    if (choice.page < 1 || choice.page > PageCount)
        return;
    keepInPlace(choice.page);
    if (choice.slot)
        emit removeRequested(choice.page - 1, *choice.slot);
    else
        emit deletePageRequested(choice.page - 1);
}

bool StoryMapWindow::showsLinkTexts() const
{
    // Until the box is toggled, link texts show only while the number of link arrows is at most
    // CrowdedArrows.
    if (linkTexts_)
        return *linkTexts_;
    const auto links = std::count_if(map_.edges.begin(), map_.edges.end(),
                                     [](const MapEdge& edge) { return edge.kind == MapEdgeKind::Link; });
    return links <= CrowdedArrows;
}

void StoryMapWindow::saveImage(const QString& path) const
{
    std::string bytes;
    // The ".svg" check ignores case and renders from the map alone. Every other name gets PNG
    // bytes.
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        bytes = RenderStoryMapSvg(map_);
    } else {
        // Twice the layout's size: sharp on a high-density screen and in print.
        const QRectF bounds = Scene->sceneRect();
        // For example, an 800x600 scene gives a 1600x1200 image, with white under any transparent
        // parts.
        QImage image((bounds.size() * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        Scene->render(&painter, QRectF(image.rect()), bounds);
        painter.end();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        bytes.assign(png.constData(), static_cast<std::size_t>(png.size()));
    }
    // The path is turned into bytes with Qt's file-name encoding before it is written.
    WriteFile(QFile::encodeName(path).toStdString(), bytes, UserFile);
}

void StoryMapWindow::keepInPlace(int pageNumber)
{
    const QRectF box = pageBox(pageNumber);
    // An unknown page leaves any earlier kept position in place.
    if (box.isNull())
        return;
    keptPage_ = pageNumber;
    // The viewport position of the box centre is stored; Refresh later scrolls by how far that
    // centre has moved.
    keptAt_ = View->mapFromScene(box.center());
}

void StoryMapWindow::Refresh()
{
    // Stopping the timer keeps a pending scheduled redraw from repeating this one.
    RedrawTimer->stop();
    stale_ = false;
    const Story story = story_();
    map_ = BuildStoryMap(story, check_(story));
    TranslateLabels(map_);
    QRectF start;
    try {
        geometry_ = LayOutStoryMap(map_);
        DrawStoryMap(*Scene, map_, geometry_, showsLinkTexts());
        // Page 1's box, if any, is where the first view centres.
        if (const int first = map_.findNode("p01"); first >= 0)
            start = SceneRect(geometry_.nodes[static_cast<std::size_t>(first)]);
    } catch (const MapLayoutError& error) {
        // On a layout error, the geometry is emptied and the scene shows only the message, so the
        // view has no items and no marks.
        geometry_ = {};
        Scene->clear();
        Scene->addText(QString::fromStdString(error.what()));
    }
    View->setShown(&map_, &geometry_);
    {
        // Blocking signals lets the box show the current state without firing toggled, which would
        // set an explicit choice and redraw again.
        const QSignalBlocker quiet(LinkTextsBox);
        LinkTextsBox->setChecked(showsLinkTexts());
    }
    // The first drawing fits a small map into the window and opens a large one
    // at page 1; later ones keep the author's zoom and place.
    if (!fitted_ && isVisible()) {
        fitted_ = true;
        const QRectF bounds = Scene->sceneRect();
        // For example, with a 900x600 viewport and a 1800x3000 scene, fit is 0.2 and is raised to
        // 0.5. halfWidth is then 900 scene units, so a wide map opens at its left edge.
        const double fit = qMin(View->viewport()->width() / bounds.width(), View->viewport()->height() / bounds.height());
        const double wanted = qBound(0.5, fit, 1.5);
        View->resetTransform();
        View->scale(wanted, wanted);
        const double halfWidth = View->viewport()->width() / wanted / 2;
        const QPointF focus = start.isNull() ? bounds.center() : start.center();
        View->centerOn(qMin(bounds.center().x(), bounds.left() + halfWidth), focus.y());
    } else if (keptPage_ != 0) {
        // After an edit on the map the edited page stays under the pointer.
        const QRectF box = pageBox(keptPage_);
        if (!box.isNull()) {
            // Scrolling by the difference between the box's new and old screen positions puts the
            // page back where the edit began.
            const QPointF now = View->mapFromScene(box.center());
            View->horizontalScrollBar()->setValue(View->horizontalScrollBar()->value() + qRound(now.x() - keptAt_.x()));
            View->verticalScrollBar()->setValue(View->verticalScrollBar()->value() + qRound(now.y() - keptAt_.y()));
        }
    }
    // The kept page serves one redraw only.
    keptPage_ = 0;
}

void StoryMapWindow::ScheduleRefresh()
{
    // A hidden window is only marked stale; showEvent redraws it when it appears.
    stale_ = true;
    if (isVisible())
        RedrawTimer->start();
}

void StoryMapWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The first show also draws, since the first fit needs a visible window to measure.
    if (stale_ || !fitted_)
        Refresh();
}

} // namespace qor
