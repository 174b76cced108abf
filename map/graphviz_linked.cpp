#include "map/graphviz_functions.h"

namespace qor {

const GraphvizFunctions& Graphviz()
{
    static const GraphvizFunctions functions = [] {
        GraphvizFunctions linked;
#define QOR_GRAPHVIZ_LINK(name) linked.name = &::name;
        QOR_GRAPHVIZ_FUNCTIONS(QOR_GRAPHVIZ_LINK)
#undef QOR_GRAPHVIZ_LINK
        return linked;
    }();
    return functions;
}

} // namespace qor
