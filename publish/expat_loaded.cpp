/*
 * Fills ExpatFunctions from the library named by QOR_EXPAT_SONAME, loaded on the first call to
 * Expat().
 */
#include "publish/expat_functions.h"

#include "platform/library_functions.h"
#include "platform/loaded_library.h"

namespace qor {

QOR_LOADED_FUNCTIONS(ExpatFunctions, Expat, QOR_EXPAT_SONAME, QOR_EXPAT_FUNCTIONS)

} // namespace qor
