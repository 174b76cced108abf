#include "map/map_layout.h"

#include <QProcess>

#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "map/graphviz_functions.h"
#include "map/map_dot.h"

namespace qor {

namespace {

// Graphviz's functions; a library that cannot be loaded refuses the map like Graphviz does.
const GraphvizFunctions& Gv()
{
    try {
        return Graphviz();
    } catch (const std::runtime_error& error) {
        throw MapLayoutError(error.what());
    }
}

// Graphviz's messages would land on stderr; keep the last error for the exception instead.
std::string& LastGraphvizError()
{
    static std::string text;
    return text;
}

int KeepGraphvizError(char* message)
{
    LastGraphvizError() = message;
    return 0;
}

// Loading the plugins costs more than a layout, so there is one context per
// process. Graphviz is not thread-safe: all calls come from one thread.
GVC_t* Context()
{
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
    Context();
    LastGraphvizError().clear();
    const std::string dot = WriteMapDot(map);
    GraphPtr graph(Gv().agmemread(dot.c_str()));
    if (!graph)
        throw MapLayoutError("Graphviz cannot read the map: " + LastGraphvizError());
    return graph;
}

// Frees the layout before the graph is closed.
class Layout {
public:
    explicit Layout(Agraph_t* graph) : graph_(graph)
    {
        if (Gv().gvLayout(Context(), graph, "dot") != 0)
            throw MapLayoutError("Graphviz cannot lay out the map: " + LastGraphvizError());
    }
    ~Layout() { Gv().gvFreeLayout(Context(), graph_); }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

private:
    Agraph_t* graph_;
};

std::string SvgFromChildProcess(const std::string& dot)
{
    QProcess process;
    process.start(QStringLiteral("dot"), {QStringLiteral("-Tsvg")});
    if (!process.waitForStarted())
        throw MapLayoutError("neither Graphviz's library nor the dot program can write SVG");
    process.write(dot.data(), static_cast<qint64>(dot.size()));
    process.closeWriteChannel();
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw MapLayoutError("dot -Tsvg failed: " + process.readAllStandardError().trimmed().toStdString());
    return process.readAllStandardOutput().toStdString();
}

} // namespace

MapGeometry LayOutStoryMap(const StoryMap& map)
{
    const GraphvizFunctions& gv = Gv();
    GraphPtr graph = ReadGraph(map);
    Layout layout(graph.get());

    const boxf box = GD_bb(graph.get());
    // Graphviz's y grows upwards from the bottom of the bounding box.
    const auto toScene = [&box](pointf p) { return QPointF(p.x - box.LL.x, box.UR.y - p.y); };

    MapGeometry geometry;
    geometry.bounds = QRectF(0, 0, box.UR.x - box.LL.x, box.UR.y - box.LL.y);
    geometry.nodes.resize(map.nodes.size());
    geometry.edges.resize(map.edges.size());

    std::unordered_map<std::string, int> nodeIndex;
    for (std::size_t i = 0; i < map.nodes.size(); ++i)
        nodeIndex[map.nodes[i].id] = static_cast<int>(i);

    for (Agnode_t* node = gv.agfstnode(graph.get()); node; node = gv.agnxtnode(graph.get(), node)) {
        const auto found = nodeIndex.find(gv.agnameof(node));
        if (found == nodeIndex.end())
            continue;
        const double w = ND_width(node) * 72.0;
        const double h = ND_height(node) * 72.0;
        const QPointF centre = toScene(ND_coord(node));
        geometry.nodes[found->second] = QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h);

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
                const bezier& curve = spl->list[0];
                for (int i = 0; i < curve.size; ++i)
                    out.path.push_back(toScene(curve.list[i]));
                if (curve.eflag)
                    out.arrowTip = toScene(curve.ep);
            }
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
