/*
 * Lays out a story map with Graphviz's loaded functions and reads the result back. ReadGraph turns
 * the map into DOT text and parses it, and Layout runs the "dot" engine on that graph.
 * LayOutStoryMap then walks the laid-out nodes and edges into MapGeometry, matching nodes by name
 * and edges by their eN id. RenderStoryMapSvg does the same two steps and renders SVG in memory;
 * when that fails it falls back to a dot child process that works on files in a scratch folder.
 * All calls share one process-wide context and one error buffer.
 */
#include "map/map_layout.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unordered_map>

#include "map/graphviz_functions.h"
#include "map/map_dot.h"

namespace qor {

namespace {

// Graphviz's functions; a library that cannot be loaded refuses the map like Graphviz does.
const GraphvizFunctions& Gv()
{
    // Converting the loader's runtime_error lets callers treat a failed load like a refused graph.
    try {
        return Graphviz();
    } catch (const std::runtime_error& error) {
        throw MapLayoutError(error.what());
    }
}

// Graphviz's messages would land on stderr; keep the last error for the exception instead.
std::string& LastGraphvizError()
{
    // Each message overwrites it, so only the latest survives; ReadGraph clears it before each
    // read.
    static std::string text;
    return text;
}

int KeepGraphvizError(char* message)
{
    // The message is copied into the string, so the text stays valid after Graphviz reuses its
    // buffer.
    LastGraphvizError() = message;
    return 0;
}

// Loading the plugins costs more than a layout, so there is one context per
// process. Graphviz is not thread-safe: all calls come from one thread.
GVC_t* Context()
{
    // The error level and handler are set before the context is created, so they already apply to
    // anything reported while it is created.
    static GVC_t* context = [] {
        Gv().agseterr(AGERR);
        Gv().agseterrf(KeepGraphvizError);
        return Gv().gvContext();
    }();
    return context;
}

struct GraphCloser {
    void operator()(Agraph_t* graph) const { Gv().agclose(graph); }
};
using GraphPtr = std::unique_ptr<Agraph_t, GraphCloser>;

GraphPtr ReadGraph(const StoryMap& map)
{
    // Creating the context first installs the error handler before agmemread can report anything.
    Context();
    LastGraphvizError().clear();
    const std::string dot = WriteMapDot(map);
    // A null result means a parse error, whose message KeepGraphvizError has stored.
    GraphPtr graph(Gv().agmemread(dot.c_str()));
    if (!graph)
        throw MapLayoutError("Graphviz cannot read the map: " + LastGraphvizError());
    return graph;
}

// Frees the layout before the graph is closed.
class Layout {
public:
    // A nonzero result throws before the object exists, so the destructor never frees a layout
    // that was not made.
    explicit Layout(Agraph_t* graph) : graph_(graph)
    {
        if (Gv().gvLayout(Context(), graph, "dot") != 0)
            throw MapLayoutError("Graphviz cannot lay out the map: " + LastGraphvizError());
    }
    ~Layout() { Gv().gvFreeLayout(Context(), graph_); }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

private:
    // Not owned: the graph is closed by its GraphPtr, which is declared first in the callers and
    // so outlives this object.
    Agraph_t* graph_;
};

// A file in a private temporary folder, removed with it.
class ScratchFolder {
public:
    ScratchFolder()
    {
        // mkdtemp replaces the trailing XXXXXX in place and creates a folder that only this user
        // can enter.
        std::string pattern = (std::filesystem::temp_directory_path() / "qor-map-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw MapLayoutError("no temporary folder for dot -Tsvg");
        path_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        // Errors are discarded so that the destructor never throws.
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string file(const char* name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// A file that is missing or cannot be opened yields an empty string, not an error.
std::string ReadFile(const std::string& path)
{
    std::string bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            bytes.append(buffer, n);
        std::fclose(file);
    }
    return bytes;
}

// dot -Tsvg on files rather than pipes: nothing to interleave, no way to block on a full pipe.
std::string SvgFromChildProcess(const std::string& dot)
{
    // The folder lives until the function returns, after the SVG bytes have been read.
    const ScratchFolder scratch;
    const std::string in = scratch.file("map.dot");
    const std::string out = scratch.file("map.svg");
    const std::string errors = scratch.file("errors.txt");
    if (FILE* file = std::fopen(in.c_str(), "wb")) {
        const bool written = std::fwrite(dot.data(), 1, dot.size(), file) == dot.size();
        if (std::fclose(file) != 0 || !written)
            throw MapLayoutError("cannot write the map for dot -Tsvg");
    } else {
        throw MapLayoutError("cannot write the map for dot -Tsvg");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // stdin comes from /dev/null so dot reads only the input file; stderr goes to a file that
    // becomes the exception's text.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const char* argv[] = {"dot", "-Tsvg", "-o", out.c_str(), in.c_str(), nullptr};
    pid_t child = 0;
    // posix_spawnp searches PATH for "dot"; a nonzero result means the program could not be
    // started.
    const int spawned = posix_spawnp(&child, "dot", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw MapLayoutError("neither Graphviz's library nor the dot program can write SVG");
    int status = 0;
    // The wait is retried only when a signal interrupted it.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string reason = ReadFile(errors);
        // Trailing blanks and line breaks are cut so the message ends cleanly after the prefix.
        while (!reason.empty() && std::isspace(static_cast<unsigned char>(reason.back())))
            reason.pop_back();
        throw MapLayoutError("dot -Tsvg failed: " + reason);
    }
    return ReadFile(out);
}

} // namespace

MapGeometry LayOutStoryMap(const StoryMap& map)
{
    const GraphvizFunctions& gv = Gv();
    GraphPtr graph = ReadGraph(map);
    Layout layout(graph.get());

    // Example: with LL=(10,20) and UR=(110,220), the Graphviz point (60,200) becomes the scene
    // point (50,20), and bounds become 0,0,100,200.
    const boxf box = GD_bb(graph.get());
    // Graphviz's y grows upwards from the bottom of the bounding box.
    const auto toScene = [&box](pointf p) { return MapPoint{p.x - box.LL.x, box.UR.y - p.y}; };

    MapGeometry geometry;
    geometry.bounds = MapBox{0, 0, box.UR.x - box.LL.x, box.UR.y - box.LL.y};
    geometry.nodes.resize(map.nodes.size());
    geometry.edges.resize(map.edges.size());

    std::unordered_map<std::string, int> nodeIndex;
    for (std::size_t i = 0; i < map.nodes.size(); ++i)
        nodeIndex[map.nodes[i].id] = static_cast<int>(i);

    for (Agnode_t* node = gv.agfstnode(graph.get()); node; node = gv.agnxtnode(graph.get(), node)) {
        // Node names are the ids written by WriteMapDot; a name absent from the map is skipped.
        const auto found = nodeIndex.find(gv.agnameof(node));
        if (found == nodeIndex.end())
            continue;
        // Graphviz gives node sizes in inches; at 72 points an inch they become the layout's unit,
        // and the box is centred on the node's position.
        const double w = ND_width(node) * 72.0;
        const double h = ND_height(node) * 72.0;
        const MapPoint centre = toScene(ND_coord(node));
        geometry.nodes[found->second] = MapBox{centre.x - w / 2, centre.y - h / 2, w, h};

        // Walking each node's outgoing edges visits every edge once. Example: id "e7" fills
        // geometry.edges[7]; ids that are missing or out of range are skipped, and their geometry
        // stays empty.
        for (Agedge_t* edge = gv.agfstout(graph.get(), node); edge; edge = gv.agnxtout(graph.get(), edge)) {
            const char* id = gv.agget(edge, const_cast<char*>("id"));
            if (!id || id[0] != 'e')
                continue;
            const std::size_t index = std::strtoul(id + 1, nullptr, 10);
            if (index >= geometry.edges.size())
                continue;
            MapEdgeGeometry& out = geometry.edges[index];
            const splines* spl = ED_spl(edge);
            if (spl && spl->size > 0) {
                // Only the first Bézier of the spline is read, and an arrow tip exists only when
                // Graphviz set an end point.
                const bezier& curve = spl->list[0];
                for (int i = 0; i < curve.size; ++i)
                    out.path.push_back(toScene(curve.list[i]));
                if (curve.eflag)
                    out.arrowTip = toScene(curve.ep);
            }
            // Only timer edges are given an xlabel in the DOT text, so only timer edges can get a
            // labelCentre here.
            if (const textlabel_t* label = ED_xlabel(edge); label && label->set)
                out.labelCentre = toScene(label->pos);
        }
    }
    return geometry;
}

std::string RenderStoryMapSvg(const StoryMap& map)
{
    const GraphvizFunctions& gv = Gv();
    GraphPtr graph = ReadGraph(map);
    Layout layout(graph.get());
    char* data = nullptr;
    unsigned int length = 0;
    // A nonzero result or no data sends the map to the dot program instead; any buffer already
    // returned is freed first.
    if (gv.gvRenderData(Context(), graph.get(), "svg", &data, &length) != 0 || !data) {
        if (data)
            gv.gvFreeRenderData(data);
        return SvgFromChildProcess(WriteMapDot(map));
    }
    std::string svg(data, length);
    gv.gvFreeRenderData(data);
    return svg;
}

} // namespace qor
