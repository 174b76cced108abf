#pragma once
// The folder a story's images are read from.
#include <string>

namespace qor {

// The folder of the story file; "" for a story never saved, which has none yet.
std::string StoryFolderOfFile(const std::string& fileName);

} // namespace qor
