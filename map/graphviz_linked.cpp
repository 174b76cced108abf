/*
 * Binds each listed Graphviz function to the linked library, behind Graphviz().
 */
#include "map/graphviz_functions.h"

#include "platform/library_functions.h"

namespace qor {

QOR_LINKED_FUNCTIONS(GraphvizFunctions, Graphviz, QOR_GRAPHVIZ_FUNCTIONS)

} // namespace qor
