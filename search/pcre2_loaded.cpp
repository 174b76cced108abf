/*
 * Fills Pcre2Functions from the library named by QOR_PCRE2_SONAME, loaded on the first call to
 * Pcre2().
 */
#include "search/pcre2_functions.h"

#include "platform/library_functions.h"
#include "platform/loaded_library.h"

namespace qor {

QOR_LOADED_FUNCTIONS(Pcre2Functions, Pcre2, QOR_PCRE2_SONAME, QOR_PCRE2_FUNCTIONS)

} // namespace qor
