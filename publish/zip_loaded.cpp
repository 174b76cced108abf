/*
 * Fills ZipFunctions from the library named by QOR_LIBZIP_SONAME, loaded on the first call to
 * Zip().
 */
#include "publish/zip_functions.h"

#include "platform/library_functions.h"
#include "platform/loaded_library.h"

namespace qor {

QOR_LOADED_FUNCTIONS(ZipFunctions, Zip, QOR_LIBZIP_SONAME, QOR_ZIP_FUNCTIONS)

} // namespace qor
