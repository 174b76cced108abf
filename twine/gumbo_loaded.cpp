/*
 * Defines Gumbo() by loading the gumbo library named QOR_GUMBO_SONAME at run time.
 */
#include "twine/gumbo_functions.h"

#include "platform/library_functions.h"
#include "platform/loaded_library.h"

namespace qor {

QOR_LOADED_FUNCTIONS(GumboFunctions, Gumbo, QOR_GUMBO_SONAME, QOR_GUMBO_FUNCTIONS)

} // namespace qor
