// The entry point of qor-commands.so: the commands that need Qt Core, Graphviz or libzip.
#include <iostream>

#include "cli/loaded_commands.h"
#include "cli/story_json.h"
#include "encoding/sjis_text.h"
#include "story/file_io.h"

namespace qor::cli {

namespace {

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
        std::cerr << "qor convert: " << path << ": " << result.error << "\n";
        return std::nullopt;
    }
    return std::move(result.story);
}

bool WriteJsonStory(const std::string& path, const Story& story, std::string& error)
{
    try {
        ReplaceFileAtomically(path, StoryToJson(story));
        return true;
    } catch (const FileError& e) {
        error = e.Describe();
        return false;
    }
}

std::string DecodeName(std::string_view sjis)
{
    return DecodeSjisToUtf8(sjis);
}

} // namespace

} // namespace qor::cli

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
        .decodeSjisToUtf8 = DecodeName,
    };
    return &commands;
}
