#pragma once
// The PCRE2 functions (16-bit code units) that find and replace call, bound the
// way the build chose (QOR_PCRE2_BINDING: pcre2_loaded.cpp loads PCRE2 at the
// first search, pcre2_linked.cpp links it). PCRE2's names carry the code unit
// width ("pcre2_compile_16"); its header maps the plain names onto them.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include "platform/library_functions.h"

namespace qor {

#define QOR_PCRE2_FUNCTIONS(F)                                                                                \
    F(pcre2_code_free) F(pcre2_compile) F(pcre2_get_error_message) F(pcre2_get_ovector_pointer)             \
    F(pcre2_jit_compile) F(pcre2_match) F(pcre2_match_data_create_from_pattern) F(pcre2_match_data_free)

struct Pcre2Functions {
    QOR_PCRE2_FUNCTIONS(QOR_FUNCTION_POINTER)
};

// Throws std::runtime_error when PCRE2 cannot be loaded.
const Pcre2Functions& Pcre2();

} // namespace qor
