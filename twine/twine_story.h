#pragma once
// A Twine story as Twee 3 or a Twine 2 HTML file holds it: its passages with
// their texts in UTF-8, before any of it becomes pages.
#include <optional>
#include <string>
#include <vector>

#include "twine/twine_problem.h"

namespace qor::twine {

struct Passage {
    std::string name;
    std::vector<std::string> tags;
    std::string text;  // lines separated by LF
    int line = 0;      // of its header in a Twee file, 0 in HTML
};

struct TwineStory {
    std::string title;
    // The start passage's name as the story data gives it; empty when it gives none.
    std::string start;
    // "W,H" of the game window, from an export of this program; empty otherwise.
    std::string qorWindow;
    std::vector<Passage> passages;
};

// A story read, or the reason it cannot be (naming what and where). An
// archive with several stories, none asked for, is refused as
// Problem::Kind::SeveralStories with their names.
struct TwineReadResult {
    TwineStory story;
    std::optional<Problem> error;
    bool ok() const { return !error.has_value(); }
};

} // namespace qor::twine
