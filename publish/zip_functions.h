#pragma once
// The libzip functions the ZIP writer calls, bound the way the build chose
// (QOR_LIBZIP_BINDING: zip_loaded.cpp loads libzip when the first ZIP is
// written, zip_linked.cpp links it). Each function keeps libzip's name and type.
#include <zip.h>

#include "platform/library_functions.h"

namespace qor {

#define QOR_ZIP_FUNCTIONS(F)                                                                                  \
    F(zip_close) F(zip_discard) F(zip_error_code_system) F(zip_error_code_zip) F(zip_error_fini)             \
    F(zip_error_init) F(zip_error_set) F(zip_error_strerror) F(zip_file_add)                                 \
    F(zip_file_set_external_attributes) F(zip_file_set_mtime)                                                \
    F(zip_get_error) F(zip_open_from_source) F(zip_set_file_compression) F(zip_source_buffer)               \
    F(zip_source_buffer_create) F(zip_source_close) F(zip_source_error) F(zip_source_free)                   \
    F(zip_source_keep) F(zip_source_open) F(zip_source_read) F(zip_source_stat)

struct ZipFunctions {
    QOR_ZIP_FUNCTIONS(QOR_FUNCTION_POINTER)
};

// Throws std::runtime_error when libzip cannot be loaded.
const ZipFunctions& Zip();

} // namespace qor
