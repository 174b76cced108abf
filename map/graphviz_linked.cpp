#include "map/graphviz_functions.h"

namespace qor {

const GraphvizFunctions& Graphviz()
{
#define QOR_GRAPHVIZ_LINK(name) .name = &::name,
    static const GraphvizFunctions functions{QOR_GRAPHVIZ_FUNCTIONS(QOR_GRAPHVIZ_LINK)};
#undef QOR_GRAPHVIZ_LINK
    return functions;
}

} // namespace qor
