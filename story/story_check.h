#pragma once
// Story check: links and timers that lead nowhere, pages nothing reaches,
// images that are not beside the story, and the endings of the story.
#include <string>
#include <vector>

#include "story/story.h"

namespace qor {

enum class Severity { Error, Warning, Note };

enum class FindingType {
    LinkToEmptyPage,    // error: a link with text leads to a page without content
    TargetOutOfRange,   // error: a link target outside 1..99
    TimerToEmptyPage,   // error: a timer of 2 s or more leads to a page without content
    FirstPageEmpty,     // error: page 1 has no content
    Unreachable,        // warning: a page with content that nothing from page 1 leads to
    OneSecondTimer,     // warning: a timer of 1 second (the game runs no countdown)
    MissingImage,       // warning: an image that is not in the story file's folder
    Ending,             // note: a page with content and no way out
};

struct Finding {
    int page = 0;       // page number 1..99
    Severity severity = Severity::Note;
    FindingType type = FindingType::Ending;
    int slot = 0;       // link slot 1..5 when a link is at fault, else 0
    std::string text;   // short Japanese text for the user, UTF-8
};

// Findings in page order. storyFolder is the folder of the story file; when it
// is empty (a story never saved) images are not looked for.
std::vector<Finding> CheckStory(const Story& story, const std::string& storyFolder);

// "error", "warning", "note"
const char* SeverityName(Severity severity);

} // namespace qor
