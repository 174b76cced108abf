#pragma once
// The ICU functions that width folding calls, bound the way the build chose
// (QOR_ICU_BINDING: unicode_loaded.cpp loads ICU at the first search that
// ignores width, unicode_linked.cpp links it). ICU's names carry its version
// ("unorm2_normalize_72"); its headers map the plain names onto them.
#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include "platform/library_functions.h"

namespace qor {

#define QOR_ICU_FUNCTIONS(F) F(u_getCombiningClass) F(unorm2_getNFKCInstance) F(unorm2_normalize)

struct UnicodeFunctions {
    QOR_ICU_FUNCTIONS(QOR_FUNCTION_POINTER)
};

// Throws std::runtime_error when ICU cannot be loaded.
const UnicodeFunctions& Icu();

} // namespace qor
