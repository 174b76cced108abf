#pragma once
// Whether bytes are UTF-8, and where they stop being it.
#include <cstddef>
#include <string_view>

namespace qor::twine {

// The first byte that does not start or continue a well-formed UTF-8
// character, or npos.
std::size_t FirstNonUtf8Byte(std::string_view text);

// 1-based line of a byte position.
int LineOf(std::string_view text, std::size_t pos);

} // namespace qor::twine
