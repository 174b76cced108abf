#pragma once
// The story map as a graph: one node per page with content, an arrow per link
// with text and per timer that counts down, and the story check's findings as
// marks on them. Labels are UTF-8, ready for Graphviz and for Qt.
#include <string>
#include <vector>

#include "story/story.h"
#include "story/story_check.h"

namespace qor {

enum class MapNodeKind {
    Page,     // a page with content
    Missing,  // a target that has no page file: an empty page or a number outside 1..99
    End,      // the timer target that closes the game window
};

struct MapNode {
    std::string id;  // "p07", "p150", "end": also the Graphviz node name
    MapNodeKind kind = MapNodeKind::Page;
    int page = 0;             // page number; 0 for the end node
    std::string label;        // page label, a line break, the opening of the message
    bool start = false;       // page 1, where the game begins
    bool unreachable = false; // nothing from page 1 leads here
    bool ending = false;      // a page with content and no way out
};

enum class MapEdgeKind { Link, Timer };

struct MapEdge {
    int from = 0;  // node indices
    int to = 0;
    MapEdgeKind kind = MapEdgeKind::Link;
    int slot = 0;       // link slot 1..5; 0 for a timer
    int seconds = 0;    // timer seconds
    bool broken = false;  // leads to a missing node
    std::string label;    // "30秒" on a timer; empty on a link
    std::string tooltip;  // the link text, for the map window and SVG
    // The arrow by which a breadth-first walk from page 1 first reaches its
    // target: only these set the rows, so a page's row is its distance from
    // the start and the layout stays fast (other arrows would add rows).
    bool ranking = false;
};

struct StoryMap {
    std::vector<MapNode> nodes;
    std::vector<MapEdge> edges;

    // Index of the node with this id, or -1.
    int findNode(const std::string& id) const;
};

// Characters of the message shown under the page label.
inline constexpr int MapLabelCharacters = 14;

StoryMap BuildStoryMap(const Story& story, const std::vector<Finding>& findings);

// The opening of a message for a label: tags removed, "::" and blanks runs
// made one blank, cut to `characters` characters with "…". UTF-8.
std::string MessageOpening(const std::string& storedMessage, int characters);

} // namespace qor
