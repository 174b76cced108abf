#pragma once
// A Twine story made into pages: passages become pages (by their numbers
// when an export of this program comes back, else the start passage first and
// the others in order), links and a timer line become the page's moves, and
// the remaining lines its message.
#include <optional>
#include <string>
#include <vector>

#include "story/story.h"
#include "twine/twine_story.h"

namespace qor::twine {

struct ImportResult {
    std::optional<Story> story;
    std::vector<Problem> warnings;  // links to passages that are not there
    std::optional<Problem> error;   // when refused; SeveralStories names an archive's stories
    bool ok() const { return story.has_value(); }
};

ImportResult StoryFromTwine(const TwineStory& twine);

// A passage's moves and message, for the import and its tests.
struct PassageLink {
    std::string text;
    std::string target;
    bool operator==(const PassageLink&) const = default;
};
struct ReadPassage {
    std::vector<std::string> messageLines;
    std::vector<PassageLink> links;
    int timerSeconds = 0;
    std::string timerTarget;  // empty: no timer line
};
ReadPassage ReadPassageText(const std::string& text);

} // namespace qor::twine
