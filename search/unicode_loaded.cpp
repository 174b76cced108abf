/*
 * Defines Icu() by loading the QOR_ICU_SONAME library and binding the QOR_ICU_FUNCTIONS functions.
 */
#include "search/unicode_functions.h"

#include "platform/library_functions.h"
#include "platform/loaded_library.h"

namespace qor {

QOR_LOADED_FUNCTIONS(UnicodeFunctions, Icu, QOR_ICU_SONAME, QOR_ICU_FUNCTIONS)

} // namespace qor
