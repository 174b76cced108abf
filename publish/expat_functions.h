#pragma once
// The Expat functions the check of SVG images calls, bound the way the build
// chose (QOR_EXPAT_BINDING: expat_loaded.cpp loads Expat when the first .svg
// image is checked, expat_linked.cpp links it). Each function keeps Expat's
// name and type.
#include <expat.h>

#include "platform/library_functions.h"

namespace qor {

#define QOR_EXPAT_FUNCTIONS(F)                                                                                \
    F(XML_Parse) F(XML_ParserCreateNS) F(XML_ParserFree) F(XML_SetElementHandler) F(XML_SetUserData)   \
    F(XML_StopParser)

struct ExpatFunctions {
    QOR_EXPAT_FUNCTIONS(QOR_FUNCTION_POINTER)
};

// Throws std::runtime_error when Expat cannot be loaded.
const ExpatFunctions& Expat();

} // namespace qor
