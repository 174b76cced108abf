#include "map/graphviz_functions.h"

#include "shell/loaded_library.h"

namespace qor {

const GraphvizFunctions& Graphviz()
{
    // A failed load throws and is tried again at the next use. libgvc brings
    // libcgraph, whose functions are found through it.
    static const GraphvizFunctions functions = [] {
        const LoadedLibrary library(QOR_GVC_SONAME);
        GraphvizFunctions loaded;
#define QOR_GRAPHVIZ_LOAD(name) library.resolve(loaded.name, #name);
        QOR_GRAPHVIZ_FUNCTIONS(QOR_GRAPHVIZ_LOAD)
#undef QOR_GRAPHVIZ_LOAD
        return loaded;
    }();
    return functions;
}

} // namespace qor
