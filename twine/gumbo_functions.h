#pragma once
// The gumbo functions the Twine 2 HTML reader calls, bound the way the build
// chose (QOR_GUMBO_BINDING: gumbo_loaded.cpp loads gumbo when the first Twine
// HTML is read, gumbo_linked.cpp links it). Each keeps gumbo's name and type;
// kGumboDefaultOptions, a constant of the library, is held by its address.
#include <gumbo.h>

#include "platform/library_functions.h"

namespace qor {

#define QOR_GUMBO_FUNCTIONS(F)                                                                                \
    F(gumbo_get_attribute) F(gumbo_parse_with_options) F(gumbo_tag_from_original_text) \
    F(kGumboDefaultOptions)

struct GumboFunctions {
    QOR_GUMBO_FUNCTIONS(QOR_FUNCTION_POINTER)
};

// Throws std::runtime_error when gumbo cannot be loaded.
const GumboFunctions& Gumbo();

} // namespace qor
