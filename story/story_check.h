#pragma once
// Story check: links and timers that lead nowhere, pages nothing reaches,
// images that are not beside the story, and the endings of the story.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "story/story.h"

namespace qor {

enum class Severity { Error, Warning, Note };

enum class FindingType {
    LinkToEmptyPage,    // error: a link with text leads to a page without content
    TargetOutOfRange,   // error: a link target outside 1..99 (or a timer target outside 1..100)
    TimerToEmptyPage,   // error: a timer of 2 s or more leads to a page without content
    FirstPageEmpty,     // error: page 1 has no content
    Unreachable,        // warning: a page with content that nothing from page 1 leads to
    OneSecondTimer,     // warning: a timer of 1 second (the game runs no countdown)
    MissingImage,       // warning: an image that is not in the story file's folder
    ImageOutsideFolder, // warning: an image named by an absolute path, above the folder or through a link out of it
    LinkTextMended,     // warning: a link text the page script now mends, which pages built before lost
    Ending,             // note: a page with content and no way out
};

struct Finding {
    int page = 0;       // page number 1..99
    Severity severity = Severity::Note;
    FindingType type = FindingType::Ending;
    int slot = 0;       // link slot 1..5 when a link is at fault, else 0
    std::string text;     // short Japanese text for the user, UTF-8
    std::string english;  // the same in English
};

// Shift_JIS bytes of the story to UTF-8. The core has no code-page tables, so
// the callers that have a converter pass it for image names: the file on disk
// and the finding text both need the name in UTF-8.
using SjisToUtf8 = std::function<std::string(std::string_view)>;

// Findings in page order (errors before warnings before notes on a page).
// storyFolder is the folder of the story file; when it is empty (a story never
// saved) images are not looked for. Without a converter, image names are
// looked up as their bytes and non-ASCII bytes show as "\xNN" in the texts.
std::vector<Finding> CheckStory(const Story& story, const std::string& storyFolder);
std::vector<Finding> CheckStory(const Story& story, const std::string& storyFolder,
                                const SjisToUtf8& toUtf8);

// "error", "warning", "note"
const char* SeverityName(Severity severity);

// Stable English key of a finding type, e.g. "link-to-empty-page".
const char* FindingTypeKey(FindingType type);

struct FindingCounts {
    int errors = 0;
    int warnings = 0;
    int notes = 0;
};
FindingCounts CountFindings(const std::vector<Finding>& findings);

// Names of the images a message shows: the value after each "<IMG SRC="
// (any case), quoted or running to the next blank or ">". Shift_JIS bytes.
std::vector<std::string> MessageImageNames(std::string_view message);

// The image a link text shows in the game: the text itself when it holds
// ".jpg" or ".gif" (case-sensitive), else the first image of an image tag in
// it ("<IMG SRC=door.png border=0>"); "" when it shows none.
std::string LinkImageName(std::string_view linkText);

// Every image the pages show (message images, then image links, page by
// page), each name once. Shift_JIS bytes.
std::vector<std::string> StoryImageNames(const Story& story);

// The file an image address names, as the browser reads it relative to the
// pages: blanks and control characters around it dropped, tabs and line
// breaks in it skipped, backslashes as slashes, no query or fragment, %XX
// decoded; "" for a
// URL with a scheme or a network path, which is no file. stillSjis: the name
// is Shift_JIS bytes (a 0x5C second byte is no backslash), else UTF-8.
// A result that starts with "/" is absolute.
std::string ImageFileName(std::string_view name, bool stillSjis);

// A URL with a scheme (http:, https:, data:, file:, ...) or a network path,
// which names no file beside the pages.
bool IsUrlWithScheme(std::string_view name);

} // namespace qor
