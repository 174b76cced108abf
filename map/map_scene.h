#pragma once
// Drawing of a laid-out story map into a QGraphicsScene: node boxes at the
// layout's places and the layout's spline arrows, in the map's colours.
#include <QGraphicsScene>
#include <QPainterPath>

#include "map/map_layout.h"
#include "map/story_map.h"

namespace qor {

// Key of QGraphicsItem::data holding the page number of a node item (0 for the end node).
inline constexpr int MapPageKey = 0;
// Key of the data holding the index in StoryMap::edges of an arrow's line and head.
inline constexpr int MapEdgeKey = 1;
// Key of the data that is true on an arrow's head, the handle that leads the arrow elsewhere.
inline constexpr int MapArrowHeadKey = 2;

// The layout's points and boxes in the scene's coordinates (the same units).
QPointF ScenePoint(const MapPoint& point);
QRectF SceneRect(const MapBox& box);
// A Bézier chain of the layout (a start point, then three points a segment) as a scene path.
QPainterPath SplinePath(const std::vector<MapPoint>& points);

// Clears the scene and draws the map; with `linkTexts`, each link's arrow
// carries the opening of its text.
void DrawStoryMap(QGraphicsScene& scene, const StoryMap& map, const MapGeometry& geometry, bool linkTexts = false);

} // namespace qor
