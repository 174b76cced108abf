/*
 * Defines Icu() by binding the ICU functions in QOR_ICU_FUNCTIONS as linked functions.
 */
#include "search/unicode_functions.h"

#include "platform/library_functions.h"

namespace qor {

QOR_LINKED_FUNCTIONS(UnicodeFunctions, Icu, QOR_ICU_FUNCTIONS)

} // namespace qor
