// qor convert IN OUT: reads a story in the format its file name says and
// writes it in the format of the output's name. A story is read whole before
// anything is written, so a file that fails to load creates or changes nothing.
#include <algorithm>
#include <cctype>
#include <iostream>
#include <optional>
#include <string>
#include <variant>

#include "cli/commands.h"
#include "cli/loaded_commands.h"
#include "cli/terminal_text.h"
#include "story/file_io.h"
#include "story/story_file.h"

namespace qor::cli {

namespace {

constexpr const char* ConvertUsage = "usage: qor convert IN.qor|IN.json OUT.qor|OUT.json\n";

constexpr const char* ConvertHelp =
    "Reads the story IN and writes it as OUT, in the format each file name ends with:\n"
    "  .qor   story file (Shift_JIS, 100 lines, CR LF)\n"
    "  .json  the story as UTF-8 JSON; its fields: doc/story-format.md\n"
    "A story file is written in its canonical form: every text quoted, numbers in\n"
    "decimal, CR LF line ends. OUT is replaced only once it is written whole.\n"
    "Exit status: 0 done, 1 IN does not load or OUT cannot be written, 2 wrong call.\n";

// A story as read: a story file's fields, whose texts stay in the bytes read
// (never copied on their way into the file written), or a story from JSON.
using ReadStory = std::variant<StoryFileBytes, Story>;

// Reads a story or prints one line on stderr naming the file and the fault.
using StoryReader = std::optional<ReadStory> (*)(const std::string& path);
// Writes a story; throws FileError.
using StoryWriter = void (*)(const std::string& path, const ReadStory& story);

const StoryFileFields& StoryOf(const StoryFileBytes& file)
{
    return *file.fields.story;
}

const Story& StoryOf(const Story& story)
{
    return story;
}

std::optional<ReadStory> ReadStoryFileOrReport(const std::string& path)
{
    StoryFileBytes file = LoadStoryFileFields(path);
    if (!file.ok()) {
        std::cerr << "qor convert: " << VisibleControls(FormatReadError(path, file.fields.error)) << "\n";
        return std::nullopt;
    }
    return ReadStory(std::move(file));
}

void SaveStoryFileOf(const std::string& path, const ReadStory& story)
{
    std::visit([&path](const auto& read) { SaveStoryFile(path, StoryOf(read)); }, story);
}

// JSON needs Qt's Shift_JIS converter: its reader and writer are in the module
// of loaded commands, which RunConvert has loaded before either is called.
std::optional<ReadStory> ReadJsonFileOrReport(const std::string& path)
{
    std::optional<Story> story = LoadCommands("convert")->readJsonStory(path);
    if (!story)
        return std::nullopt;
    return ReadStory(std::move(*story));
}

bool WriteJson(const LoadedCommands& loaded, const std::string& path, const StoryFileFields& story,
               std::string& error)
{
    return loaded.writeJsonStoryFields(path, story, error);
}

bool WriteJson(const LoadedCommands& loaded, const std::string& path, const Story& story, std::string& error)
{
    return loaded.writeJsonStory(path, story, error);
}

void SaveJsonFile(const std::string& path, const ReadStory& story)
{
    std::string error;
    const bool written = std::visit(
        [&](const auto& read) { return WriteJson(*LoadCommands("convert"), path, StoryOf(read), error); }, story);
    if (!written)
        throw FileError(error, error);
}

struct StoryFormat {
    const char* extension;  // lower case, with the dot
    StoryReader read;
    StoryWriter write;
    bool loaded;  // reader and writer are in the module of loaded commands
};

const StoryFormat formats[] = {
    {".qor", ReadStoryFileOrReport, SaveStoryFileOf, false},
    {".json", ReadJsonFileOrReport, SaveJsonFile, true},
};

const StoryFormat* FormatOf(const std::string& path)
{
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const StoryFormat& format : formats) {
        const std::string ext = format.extension;
        if (lower.size() > ext.size() && lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0)
            return &format;
    }
    return nullptr;
}

int UsageError(const std::string& what)
{
    std::cerr << "qor convert: " << what << "\n" << ConvertUsage;
    return UsageExit;
}

} // namespace

int RunConvert(const Args& args)
{
    if (std::find_if(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; })
        != args.end()) {
        std::cout << ConvertUsage << "\n" << ConvertHelp;
        return 0;
    }
    if (args.size() != 2)
        return UsageError("needs an input and an output file");
    for (const std::string& arg : args) {
        if (arg.size() > 1 && arg[0] == '-')
            return UsageError("unknown option '" + arg + "'");
    }
    const StoryFormat* in = FormatOf(args[0]);
    const StoryFormat* out = FormatOf(args[1]);
    if (in == nullptr)
        return UsageError("cannot tell the format of '" + args[0] + "' from its name");
    if (out == nullptr)
        return UsageError("cannot tell the format of '" + args[1] + "' from its name");

    // Another format written over the input (a link to it, or its second name) would lose the story.
    if (in != out && IsSameFile(args[0], args[1])) {
        std::cerr << "qor convert: " << FileError::WouldReplaceStory(args[1]).Describe() << "\n";
        return 1;
    }
    if ((in->loaded || out->loaded) && LoadCommands("convert") == nullptr)
        return 1;
    const std::optional<ReadStory> story = in->read(args[0]);
    if (!story)
        return 1;
    try {
        out->write(args[1], *story);
    } catch (const FileError& e) {
        std::cerr << "qor convert: " << e.Describe() << "\n";
        return 1;
    }
    return 0;
}

} // namespace qor::cli
