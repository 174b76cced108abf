#include "map/graphviz_functions.h"

#include "platform/library_functions.h"
#include "platform/loaded_library.h"

namespace qor {

// libgvc brings libcgraph, whose functions are found through it.
QOR_LOADED_FUNCTIONS(GraphvizFunctions, Graphviz, QOR_GVC_SONAME, QOR_GRAPHVIZ_FUNCTIONS)

} // namespace qor
