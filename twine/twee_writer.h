#pragma once
// A story as Twee 3 for Twine's default story format (Harlowe 3): one passage
// per page with content, named by its number; links as [[TEXT->N]] and
// timers as (after:). UTF-8, LF line ends, no byte order mark.
#include <string>
#include <string_view>
#include <vector>

#include "story/story.h"
#include "twine/twine_problem.h"

namespace qor::twine {

// A new IFID: a random UUID version 4 in capitals.
std::string NewIfid();

// The Twee text. A text whose bytes are not Shift_JIS throughout is written
// as its Unicode reading and named in `warnings` (it would not come back the same).
std::string StoryToTwee(const Story& story, std::string_view ifid, std::vector<Problem>& warnings);

} // namespace qor::twine
