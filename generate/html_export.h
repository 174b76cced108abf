#pragma once
// HTML export: the index page at the chosen path, the story pages and the
// story's images beside it.
#include <string>
#include <vector>

#include "generate/game_pages.h"
#include "generate/story_images.h"

namespace qor {

// The index page and the story pages. Throws FileError; pages written before
// a failure stay. On a failure `failedPath`, when given, names the file that
// was being written.
void ExportPages(const Story& story, LinkStyle style, const std::string& indexPath,
                 std::string* failedPath = nullptr);

// The export of the story file at storyPath ("" for a story never saved):
// refuses before writing anything when the index page or a story page would
// be the story file itself (also through a link or another name), then writes
// the pages and copies the images the pages show that the folder does not
// hold yet (an existing file is never replaced). Returns the names (UTF-8) of
// the images that are not beside the story file. Throws FileError.
std::vector<std::string> ExportStory(const Story& story, LinkStyle style, const std::string& storyPath,
                                     const std::string& indexPath, const SjisToUtf8& toUtf8,
                                     std::string* failedPath = nullptr);

} // namespace qor
