#pragma once
// Whether a file named .svg is an SVG image: a well-formed XML document whose
// root is the SVG namespace's <svg> element. An HTML page or any other text
// that merely holds "<svg" is not.
#include <string_view>

namespace qor {

bool IsSvgDocument(std::string_view bytes);

} // namespace qor
