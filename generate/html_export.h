#pragma once
// HTML export: the index page at the chosen path, the story pages beside it.
#include <string>

#include "generate/game_pages.h"

namespace qor {

// Throws FileError; pages written before a failure stay. On a failure
// `failedPath`, when given, names the file that was being written.
void ExportPages(const Story& story, LinkStyle style, const std::string& indexPath,
                 std::string* failedPath = nullptr);

} // namespace qor
