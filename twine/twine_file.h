#pragma once
// Twine files as the command line and the window open and write them: Twee 3
// (.twee, .tw) both ways, Twine 2 HTML (.html, .htm, published or archive) in.
#include <string>
#include <string_view>
#include <vector>

#include "story/story.h"
#include "twine/twine_import.h"

namespace qor::twine {

bool IsTweeFileName(std::string_view path);
bool IsTwineHtmlFileName(std::string_view path);

// The story of a Twine file; its error and warnings carry the path.
ImportResult ImportTwineFile(const std::string& path, const std::string& storyName = {});

// Writes the story as Twee 3 with a new IFID, replacing the file only once it
// is written whole; throws FileError. Returns the warnings, each carrying the path.
std::vector<Problem> WriteTweeFile(const std::string& path, const Story& story);

} // namespace qor::twine
