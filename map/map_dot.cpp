/*
 * Turns a StoryMap into Graphviz DOT text. WriteMapDot writes graph-wide defaults, then one
 * statement per node and one per edge, with NodeAttributes and EdgeAttributes choosing colours,
 * shapes and line styles from map_style. Every label, tooltip and id goes through DotQuoted, so
 * their text cannot break the syntax. Edges are written in map.edges order and tagged with that
 * index, and the layout code relies on this to match them back.
 */
#include "map/map_dot.h"

#include "map/map_style.h"

namespace qor {

namespace {

using namespace map_style;

// Example: Attr("color", "#fff") gives color="#fff".
std::string Attr(const char* name, const std::string& value) { return std::string(name) + "=" + DotQuoted(value); }

std::string NodeAttributes(const MapNode& node)
{
    std::string fill = PageFill;
    std::string border = PageBorder;
    std::string text = Text;
    std::string style = "rounded,filled";
    std::string shape = "box";
    std::string extra;
    // The checks run start, then ending, then unreachable, so a later one wins: an unreachable
    // ending page takes the grey colours but keeps the double border.
    switch (node.kind) {
    case MapNodeKind::Page:
        if (node.start) {
            fill = StartFill;
            border = StartBorder;
            extra += ", penwidth=2";
        }
        if (node.ending) {
            fill = EndingFill;
            border = EndingBorder;
            // Graphviz draws a second border only around plain boxes.
            style = "filled";
            extra += ", peripheries=2";
        }
        if (node.unreachable) {
            fill = UnreachableFill;
            border = UnreachableBorder;
            text = UnreachableText;
        }
        break;
    // A target page without a page file: a red dashed border on white, with red text.
    case MapNodeKind::Missing:
        fill = "white";
        border = MissingBorder;
        text = MissingBorder;
        style = "dashed,filled";
        break;
    case MapNodeKind::End:
        fill = EndFill;
        shape = "ellipse";
        style = "filled";
        break;
    }
    return Attr("label", node.label) + ", shape=" + shape + ", " + Attr("style", style) + ", " +
           Attr("fillcolor", fill) + ", " + Attr("color", border) + ", " + Attr("fontcolor", text) + extra;
}

std::string EdgeAttributes(const MapEdge& edge, std::size_t index)
{
    std::string out = Attr("id", "e" + std::to_string(index));
    // A broken arrow is red whatever its kind; otherwise timer arrows take their own colour.
    const char* colour = edge.broken ? BrokenArrow : edge.kind == MapEdgeKind::Timer ? TimerArrow : Arrow;
    out += ", " + Attr("color", colour);
    if (edge.kind == MapEdgeKind::Timer) {
        // An external label is placed after the layout: it adds no rank to the graph.
        out += ", style=dashed, " + Attr("xlabel", edge.label) + ", " + Attr("fontcolor", colour);
    }
    // Edges not chosen by the builder's breadth-first walk still join their nodes, but they do not
    // push their target to a later rank, so back and cross arrows don't stretch the layout.
    if (!edge.ranking)
        out += ", constraint=false";
    if (edge.broken)
        out += ", penwidth=1.6";
    if (!edge.tooltip.empty())
        out += ", " + Attr("tooltip", edge.tooltip);
    return out;
}

} // namespace

// Escapes byte by byte, so a UTF-8 sequence passes unchanged because all of its bytes are 0x80 or
// above. Example: a"b becomes "a\"b".
std::string DotQuoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            // Other control bytes have no place in a label.
            out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        }
    }
    return out + "\"";
}

std::string WriteMapDot(const StoryMap& map)
{
    std::string out;
    out += "digraph story {\n";
    // nslimit and mclimit bound the layout's two costly searches, so a full
    // 99-page story is laid out while the author waits.
    out += "  graph [rankdir=LR, nodesep=0.18, ranksep=0.5, " + Attr("fontname", FontName) +
           ", bgcolor=white, nslimit=2, nslimit1=2, mclimit=0.5, forcelabels=true];\n";
    out += "  node [" + Attr("fontname", FontName) + ", fontsize=" + std::to_string(static_cast<int>(NodeFontSize)) +
           ", margin=\"0.1,0.05\", height=0.3];\n";
    out += "  edge [" + Attr("fontname", FontName) + ", fontsize=" + std::to_string(static_cast<int>(LabelFontSize)) +
           ", arrowsize=0.7];\n";
    for (const MapNode& node : map.nodes)
        out += "  " + DotQuoted(node.id) + " [" + NodeAttributes(node) + "];\n";
    for (std::size_t i = 0; i < map.edges.size(); ++i) {
        const MapEdge& edge = map.edges[i];
        out += "  " + DotQuoted(map.nodes[edge.from].id) + " -> " + DotQuoted(map.nodes[edge.to].id) + " [" + EdgeAttributes(edge, i) + "];\n";
    }
    out += "}\n";
    return out;
}

} // namespace qor
