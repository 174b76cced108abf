#include "map/graphviz_functions.h"

#include "platform/loaded_library.h"

namespace qor {

const GraphvizFunctions& Graphviz()
{
    // libgvc brings libcgraph, whose functions are found through it.
    return LoadedLibrary::Functions<GraphvizFunctions>(
            QOR_GVC_SONAME, [](const LoadedLibrary& library, GraphvizFunctions& graphviz) {
#define QOR_GRAPHVIZ_LOAD(name) library.resolve(graphviz.name, #name);
                QOR_GRAPHVIZ_FUNCTIONS(QOR_GRAPHVIZ_LOAD)
#undef QOR_GRAPHVIZ_LOAD
            });
}

} // namespace qor
