#pragma once
// The story map as Graphviz DOT text (UTF-8). The same text feeds the layout,
// the SVG and `qor map OUT.dot`, so all three show the same nodes and arrows.
#include <string>

#include "map/story_map.h"

namespace qor {

// Each edge carries id="eN" with N its index in map.edges, so a layout can be matched back.
std::string WriteMapDot(const StoryMap& map);

// A DOT quoted string: quotes and backslashes escaped, line breaks as \n.
std::string DotQuoted(const std::string& text);

} // namespace qor
