/*
 * Fills Pcre2Functions with PCRE2's 16-bit functions as linked into the program, behind Pcre2().
 */
#include "search/pcre2_functions.h"

#include "platform/library_functions.h"

namespace qor {

QOR_LINKED_FUNCTIONS(Pcre2Functions, Pcre2, QOR_PCRE2_FUNCTIONS)

} // namespace qor
