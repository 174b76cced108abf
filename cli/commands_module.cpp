// The entry point of qor-commands.so: the commands that need Qt Core, Graphviz or libzip.
#include <iostream>

#include "cli/loaded_commands.h"
#include "cli/story_json.h"
#include "cli/terminal_text.h"
#include "encoding/sjis_text.h"
#include "publish/svg_document.h"
#include "story/file_io.h"
#include "twine/twine_file.h"
#include "twine/twine_html_reader.h"

namespace qor::cli {

namespace {

// Reads the file whole, then parses it. On either failure it prints one "qor convert:" line on
// stderr and gives nullopt. The parse error passes through VisibleControls, so its control
// characters are shown and not sent to the terminal.
std::optional<Story> ReadJsonStory(const std::string& path)
{
    std::string bytes;
    std::string reason;
    if (!ReadWholeFile(path, bytes, &reason)) {
        std::cerr << "qor convert: " << path << ": cannot be read: " << reason << "\n";
        return std::nullopt;
    }
    StoryJsonResult result = StoryFromJson(bytes);
    if (!result.ok()) {
        std::cerr << "qor convert: " << path << ": " << VisibleControls(result.error) << "\n";
        return std::nullopt;
    }
    return std::move(result.story);
}

// The JSON goes into the new file as it is made, never whole in memory.
template <class AnyStory>
bool WriteJson(const std::string& path, const AnyStory& story, std::string& error)
{
    // Only FileError is turned into `error` and false. Any other exception thrown while the JSON
    // is written passes on to the caller.
    try {
        ReplaceFileAtomically(path, [&story](const ByteSink& sink) { WriteStoryJson(story, sink); });
        return true;
    } catch (const FileError& e) {
        error = e.Describe();
        return false;
    }
}

// These plain wrappers give the template a fixed function type each, one for a Story and one for a
// story file's fields, so each can be stored in the table below.
bool WriteJsonStory(const std::string& path, const Story& story, std::string& error)
{
    return WriteJson(path, story, error);
}

bool WriteJsonStoryFields(const std::string& path, const StoryFileFields& story, std::string& error)
{
    return WriteJson(path, story, error);
}

// An import that fails prints its error. If that error contains SeveralStoriesReason, a hint to
// choose with --story is added. Warnings are printed one per line, but the story is still
// returned.
std::optional<Story> ReadTwineStory(const std::string& path, const std::string& storyName)
{
    twine::ImportResult result = twine::ImportTwineFile(path, storyName);
    if (!result.ok()) {
        std::cerr << "qor convert: " << result.error;
        if (result.error.find(twine::SeveralStoriesReason) != std::string::npos)
            std::cerr << "; pick one with --story NAME";
        std::cerr << "\n";
        return std::nullopt;
    }
    for (const std::string& warning : result.warnings)
        std::cerr << "qor convert: warning: " << warning << "\n";
    return std::move(result.story);
}

// Warnings do not make the write fail. It gives false only when WriteTweeFile throws FileError.
bool WriteTweeStory(const std::string& path, const Story& story, std::string& error)
{
    try {
        for (const std::string& warning : twine::WriteTweeFile(path, story))
            std::cerr << "qor convert: warning: " << warning << "\n";
        return true;
    } catch (const FileError& e) {
        error = e.Describe();
        return false;
    }
}

} // namespace

} // namespace qor::cli

// Has C linkage and default visibility, so the symbol keeps this unmangled name where a loader can
// look it up. The table is a function-local static, built on the first call. Its `size` records
// sizeof(LoadedCommands) as compiled into this module.
extern "C" __attribute__((visibility("default"))) const qor::cli::LoadedCommands* QorLoadedCommands()
{
    using namespace qor::cli;
    static const LoadedCommands commands{
        .size = sizeof(LoadedCommands),
        .check = RunCheck,
        .map = RunMap,
        .find = RunFind,
        .replace = RunReplace,
        .publish = RunPublish,
        .readJsonStory = ReadJsonStory,
        .writeJsonStory = WriteJsonStory,
        .writeJsonStoryFields = WriteJsonStoryFields,
        .readTwineStory = ReadTwineStory,
        .writeTweeStory = WriteTweeStory,
        .isSvgDocument = qor::IsSvgDocument,
    };
    // The pointer is to static storage, so it stays valid while the module stays loaded.
    return &commands;
}
