#pragma once
// A ZIP archive for web game hosts: the player file as index.html at the top.
#include <string>
#include <string_view>

namespace qor {

inline constexpr const char* ZipIndexName = "index.html";

// The archive's bytes. Throws std::runtime_error when libzip fails.
std::string BuildPlayerZip(std::string_view indexHtml);

} // namespace qor
