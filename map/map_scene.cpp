/*
 * Fills a QGraphicsScene from a StoryMap and its MapGeometry. DrawStoryMap clears the scene and
 * adds each arrow as a path item, with its head and label as children. It then adds one NodeItem
 * per box and pads the scene rectangle. Items carry the page number or the edge index under the
 * keys from map_scene.h, so code that handles clicks can trace an item back to the map. Colours
 * and line styles follow the same rules as the DOT attributes, so the window and the SVG show the
 * same marks.
 */
#include "map/map_scene.h"

#include <QCursor>
#include <QFont>
#include <QGraphicsItem>
#include <QGraphicsPathItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "map/map_style.h"

namespace qor {

namespace {

using namespace map_style;

QFont MapFont(double pixelSize)
{
    QFont font(QString::fromLatin1(FontName));
    // The size is truncated to whole pixels: 10.0 gives 10.
    font.setPixelSize(static_cast<int>(pixelSize));  // scene units are the layout's points
    return font;
}

struct NodeLook {
    QColor fill;
    QColor border;
    QColor text;
    double penWidth = 1.0;
    Qt::PenStyle penStyle = Qt::SolidLine;
    bool doubleBorder = false;
    bool ellipse = false;
};

// Mirrors NodeAttributes: start, ending and unreachable are applied in that order, so a later mark
// overrides the colours of an earlier one.
NodeLook LookOf(const MapNode& node)
{
    NodeLook look{QColor(PageFill), QColor(PageBorder), QColor(Text)};
    switch (node.kind) {
    case MapNodeKind::Page:
        if (node.start) {
            look.fill = QColor(StartFill);
            look.border = QColor(StartBorder);
            look.penWidth = 2.0;
        }
        if (node.ending) {
            look.fill = QColor(EndingFill);
            look.border = QColor(EndingBorder);
            look.doubleBorder = true;
        }
        if (node.unreachable) {
            look.fill = QColor(UnreachableFill);
            look.border = QColor(UnreachableBorder);
            look.text = QColor(UnreachableText);
        }
        break;
    case MapNodeKind::Missing:
        look.fill = Qt::white;
        look.border = QColor(MissingBorder);
        look.text = QColor(MissingBorder);
        look.penStyle = Qt::DashLine;
        look.penWidth = 1.4;
        break;
    case MapNodeKind::End:
        look.fill = QColor(EndFill);
        look.ellipse = true;
        break;
    }
    return look;
}

// One box with its text centred, painted in one go: cheaper than a tree of items.
class NodeItem : public QGraphicsItem {
public:
    NodeItem(const QRectF& box, const MapNode& node)
        : box_(box), text_(QString::fromStdString(node.label)), look_(LookOf(node)), font_(MapFont(NodeFontSize))
    {
        setData(MapPageKey, node.page);
        setToolTip(text_);
        setCursor(Qt::PointingHandCursor);
        setZValue(1);  // above the arrows that end at its border
    }

    // The 2-unit margin covers the part of the border pen, at most 2 wide, that lies outside the
    // box.
    QRectF boundingRect() const override { return box_.adjusted(-2, -2, 2, 2); }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->setRenderHint(QPainter::Antialiasing);
        QPen pen(look_.border, look_.penWidth, look_.penStyle);
        painter->setPen(pen);
        painter->setBrush(look_.fill);
        // End nodes are ellipses, and endings are a plain rectangle with an unfilled inner one
        // inset by 3; all other nodes are rounded with radius 5.
        if (look_.ellipse) {
            painter->drawEllipse(box_);
        } else if (look_.doubleBorder) {
            painter->drawRect(box_);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(box_.adjusted(3, 3, -3, -3));
        } else {
            painter->drawRoundedRect(box_, 5, 5);
        }
        painter->setPen(look_.text);
        // The page label in bold over the opening of the message.
        const qsizetype lineBreak = text_.indexOf(QLatin1Char('\n'));
        QFont bold = font_;
        bold.setBold(true);
        if (lineBreak < 0) {
            painter->setFont(bold);
            painter->drawText(box_, Qt::AlignCenter, text_);
            return;
        }
        const QRectF top(box_.left(), box_.top(), box_.width(), box_.height() / 2);
        const QRectF bottom(box_.left(), box_.center().y(), box_.width(), box_.height() / 2);
        painter->setFont(bold);
        painter->drawText(top, Qt::AlignHCenter | Qt::AlignBottom, text_.left(lineBreak));
        painter->setFont(font_);
        painter->drawText(bottom, Qt::AlignHCenter | Qt::AlignTop, text_.mid(lineBreak + 1));
    }

private:
    QRectF box_;
    QString text_;
    NodeLook look_;
    QFont font_;
};

// Makes a triangle whose base is centred on `from` and runs across the from→tip line, reaching
// 0.45 of the length to each side. Example: from (0,0) and tip (10,0) give (10,0), (0,4.5),
// (0,-4.5).
QPolygonF ArrowHead(const QPointF& from, const QPointF& tip)
{
    const QPointF along = tip - from;
    const QPointF across(-along.y() * 0.45, along.x() * 0.45);
    return QPolygonF({tip, from + across, from - across});
}

void DrawEdge(QGraphicsScene& scene, int index, const MapEdge& edge, const MapEdgeGeometry& geometry, bool linkText)
{
    // An edge the layout did not place has an empty path and is not drawn.
    if (geometry.path.empty())
        return;
    const QColor colour(edge.broken ? BrokenArrow : edge.kind == MapEdgeKind::Timer ? TimerArrow : Arrow);
    QPen pen(colour, edge.broken ? 1.6 : 1.0, edge.kind == MapEdgeKind::Timer ? Qt::DashLine : Qt::SolidLine);
    // A non-cosmetic pen scales with the view's zoom, like the boxes do.
    pen.setCosmetic(false);
    auto* line = scene.addPath(SplinePath(geometry.path), pen);
    line->setData(MapEdgeKey, index);
    if (!edge.tooltip.empty())
        line->setToolTip(QString::fromStdString(edge.tooltip));
    if (geometry.arrowTip) {
        auto* head = scene.addPolygon(ArrowHead(ScenePoint(geometry.path.back()), ScenePoint(*geometry.arrowTip)), QPen(colour, 1.0), colour);
        // As a child, the head moves with its line and is removed with it; it also carries the
        // edge index, so a click on either the line or the head finds the edge.
        head->setParentItem(line);
        head->setData(MapEdgeKey, index);
        head->setData(MapArrowHeadKey, true);
        head->setCursor(Qt::OpenHandCursor);
    }
    QString text = QString::fromStdString(edge.label);
    if (linkText && edge.kind == MapEdgeKind::Link) {
        // The opening of the link's text, where the arrow starts to bend away from its page.
        constexpr int Shown = 10;
        const QString full = QString::fromStdString(edge.tooltip);
        // The text is cut by UTF-16 units: a 14-unit text shows its first 10 units and an
        // ellipsis.
        text = full.size() > Shown ? full.left(Shown) + QChar(0x2026) : full;
    }
    if (!text.isEmpty()) {
        auto* label = new QGraphicsSimpleTextItem(text, line);
        label->setFont(MapFont(LabelFontSize));
        label->setBrush(colour);
        // A timer's placed external label comes first. A link's text goes 35% along its curve,
        // near where the curve leaves its page. Anything else goes at the middle point of the
        // path.
        const QPointF centre = geometry.labelCentre ? ScenePoint(*geometry.labelCentre)
                               : edge.kind == MapEdgeKind::Link ? SplinePath(geometry.path).pointAtPercent(0.35)
                                                                : ScenePoint(geometry.path[geometry.path.size() / 2]);
        // Shifting by the text's own centre centres the label on that point.
        label->setPos(centre - label->boundingRect().center());
    }
}

} // namespace

QPointF ScenePoint(const MapPoint& point)
{
    return {point.x, point.y};
}

QRectF SceneRect(const MapBox& box)
{
    return {box.x, box.y, box.width, box.height};
}

// Points after the last full group of three are ignored. Example: 7 points give a start and two
// cubic segments, while 6 points give only one segment.
QPainterPath SplinePath(const std::vector<MapPoint>& points)
{
    QPainterPath path;
    if (points.empty())
        return path;
    path.moveTo(ScenePoint(points[0]));
    for (std::size_t i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(ScenePoint(points[i]), ScenePoint(points[i + 1]), ScenePoint(points[i + 2]));
    return path;
}

void DrawStoryMap(QGraphicsScene& scene, const StoryMap& map, const MapGeometry& geometry, bool linkTexts)
{
    // clear() deletes the previous items, so pointers to them must not be kept across redraws.
    scene.clear();
    scene.setBackgroundBrush(Qt::white);
    // Both loops stop at the shorter of the map and the geometry, so a geometry that does not
    // match the map cannot index past either vector.
    for (std::size_t i = 0; i < map.edges.size() && i < geometry.edges.size(); ++i)
        DrawEdge(scene, static_cast<int>(i), map.edges[i], geometry.edges[i], linkTexts);
    for (std::size_t i = 0; i < map.nodes.size() && i < geometry.nodes.size(); ++i)
        scene.addItem(new NodeItem(SceneRect(geometry.nodes[i]), map.nodes[i]));
    // The 12-unit margin keeps borders and arrow heads at the edge of the map off the view's
    // frame.
    scene.setSceneRect(SceneRect(geometry.bounds).adjusted(-12, -12, 12, 12));
}

} // namespace qor
