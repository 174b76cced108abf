/*
 * Fills ExpatFunctions with Expat's functions as linked into the program, behind Expat().
 */
#include "publish/expat_functions.h"

#include "platform/library_functions.h"

namespace qor {

QOR_LINKED_FUNCTIONS(ExpatFunctions, Expat, QOR_EXPAT_FUNCTIONS)

} // namespace qor
