#pragma once
// A Twine 2 HTML file read into passages: a published story (the story
// format's page with one <tw-storydata> in it) or an archive (several). Read
// with an HTML parser, so a format's script that holds the text
// "<tw-storydata>" is only script, and entities come decoded.
#include <string>
#include <string_view>

#include "twine/twine_story.h"

namespace qor::twine {

// `storyName` picks a story of an archive by its name; empty takes the only one.
TwineReadResult ReadTwineHtml(std::string_view html, const std::string& storyName);

} // namespace qor::twine
