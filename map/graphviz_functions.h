#pragma once
// The Graphviz functions the map layout calls, bound the way the build chose
// (QOR_GRAPHVIZ_BINDING: graphviz_loaded.cpp loads Graphviz when the first map
// is laid out, graphviz_linked.cpp links it). Each function keeps Graphviz's
// name and type.
#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include "platform/library_functions.h"

namespace qor {

#define QOR_GRAPHVIZ_FUNCTIONS(F)                                                                             \
    F(agclose) F(agfstnode) F(agfstout) F(agget) F(agmemread) F(agnameof) F(agnxtnode) F(agnxtout)          \
    F(agseterr) F(agseterrf) F(gvContext) F(gvFreeLayout) F(gvFreeRenderData) F(gvLayout) F(gvRenderData)

struct GraphvizFunctions {
    QOR_GRAPHVIZ_FUNCTIONS(QOR_FUNCTION_POINTER)
};

// Throws std::runtime_error when Graphviz cannot be loaded.
const GraphvizFunctions& Graphviz();

} // namespace qor
