#pragma once
// The commands and conversions that need Qt Core, Graphviz or libzip live in a
// module of their own (qor-commands.so) that qor loads only when one of them is
// asked for: those libraries take several times longer to load than converting
// a story file between its own kind or exporting its pages takes.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "story/story.h"
#include "story/story_file.h"

namespace qor::cli {

struct LoadedCommands {
    // sizeof(LoadedCommands) in the module's build: a module of another build is refused.
    std::size_t size;
    int (*check)(const Args&);
    int (*map)(const Args&);
    int (*find)(const Args&);
    int (*replace)(const Args&);
    int (*publish)(const Args&);
    // qor convert's JSON side. Reading prints its fault on stderr; writing
    // returns false with the reason in `error`.
    std::optional<Story> (*readJsonStory)(const std::string& path);
    bool (*writeJsonStory)(const std::string& path, const Story& story, std::string& error);
    bool (*writeJsonStoryFields)(const std::string& path, const StoryFileFields& story, std::string& error);
    // qor convert's Twine side: Twee 3 and Twine 2 HTML in (`storyName` picks
    // a story of an archive), Twee 3 out; warnings go to stderr, and faults
    // as with JSON.
    std::optional<Story> (*readTwineStory)(const std::string& path, const std::string& storyName);
    bool (*writeTweeStory)(const std::string& path, const Story& story, std::string& error);
    // IsSvgDocument of publish/svg_document.h.
    bool (*isSvgDocument)(std::string_view bytes);
};

// The module's table, loaded on the first call; nullptr when it cannot be
// loaded, after "qor COMMAND: cannot load ...: reason" on stderr.
const LoadedCommands* LoadCommands(std::string_view command);

// The module's entry point.
inline constexpr const char* LoadedCommandsEntry = "QorLoadedCommands";

} // namespace qor::cli
