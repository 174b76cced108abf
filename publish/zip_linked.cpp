/*
 * Fills ZipFunctions with libzip's functions as linked into the program, behind Zip().
 */
#include "publish/zip_functions.h"

#include "platform/library_functions.h"

namespace qor {

QOR_LINKED_FUNCTIONS(ZipFunctions, Zip, QOR_ZIP_FUNCTIONS)

} // namespace qor
