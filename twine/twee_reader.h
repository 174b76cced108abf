#pragma once
// Twee 3 read into passages: headers ":: Name [tags] {metadata}", the text
// up to the next header, StoryTitle and StoryData taken as the story's own.
#include <string_view>

#include "twine/twine_story.h"

namespace qor::twine {

// `text` is the file's bytes: UTF-8, a byte order mark and CR LF allowed.
TwineReadResult ReadTwee(std::string_view text);

} // namespace qor::twine
