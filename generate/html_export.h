#pragma once
// HTML export: the index page at the chosen path, the story pages and the
// story's images beside it.
#include <string>
#include <vector>

#include "generate/game_pages.h"
#include "generate/story_images.h"

namespace qor {

// The index page and the story pages. Throws FileError; pages written before
// a failure stay, each whole. On a failure `failedPath`, when given, names
// the file that was being written.
void ExportPages(const Story& story, LinkStyle style, const std::string& indexPath,
                 std::string* failedPath = nullptr);

// The export of the story file at storyPath ("" for a story never saved):
// refuses before writing anything when the index page or a story page would
// be the story file itself (also through a link or another name), then writes
// the pages and copies the images the pages show that the folder does not
// hold yet (an existing file is never replaced). Every file is written
// relative to the folder opened once, never through a symbolic link below it.
// Returns the images not copied. Throws FileError.
std::vector<SkippedImage> ExportStory(const Story& story, LinkStyle style, const std::string& storyPath,
                                      const std::string& indexPath, const ImageSource& images,
                                      std::string* failedPath = nullptr);

} // namespace qor
