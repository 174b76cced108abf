#pragma once
// Graphviz's "dot" layout of the story map, read back as plain geometry in
// points with y growing downwards (as a drawing scene has it), and the map
// rendered as SVG.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "map/story_map.h"

namespace qor {

struct MapPoint {
    double x = 0;
    double y = 0;
    bool operator==(const MapPoint&) const = default;
};

struct MapBox {
    double x = 0;  // left
    double y = 0;  // top
    double width = 0;
    double height = 0;
};

struct MapEdgeGeometry {
    // A cubic Bézier chain: a start point, then three points per segment.
    std::vector<MapPoint> path;
    // The arrow head runs from the end of the path to this point.
    std::optional<MapPoint> arrowTip;
    std::optional<MapPoint> labelCentre;
};

struct MapGeometry {
    MapBox bounds;
    std::vector<MapBox> nodes;  // by node index of the StoryMap
    std::vector<MapEdgeGeometry> edges;  // by edge index
};

class MapLayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws MapLayoutError when Graphviz refuses the graph.
MapGeometry LayOutStoryMap(const StoryMap& map);

// SVG of the map through Graphviz's library; when the library has no SVG
// renderer, `dot -Tsvg` in a child process. Throws MapLayoutError.
std::string RenderStoryMapSvg(const StoryMap& map);

} // namespace qor
