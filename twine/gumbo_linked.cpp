/*
 * Defines Gumbo() over the gumbo library linked into the program.
 */
#include "twine/gumbo_functions.h"

#include "platform/library_functions.h"

namespace qor {

QOR_LINKED_FUNCTIONS(GumboFunctions, Gumbo, QOR_GUMBO_FUNCTIONS)

} // namespace qor
