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
#include "cli/story_json.h"
#include "cli/terminal_text.h"
#include "platform/file_reading.h"
#include "platform/file_writing.h"
#include "story/story_file.h"
#include "twine/twine_file.h"

namespace qor::cli {

namespace {

constexpr const char* ConvertUsage =
    "usage: qor convert IN.qor|IN.json|IN.twee|IN.tw|IN.html|IN.htm OUT.qor|OUT.json|OUT.twee [--story NAME]\n";

constexpr const char* ConvertHelp =
    "Reads the story IN and writes it as OUT, in the format each file name ends with:\n"
    "  .qor   story file (Shift_JIS, 100 lines, CR LF)\n"
    "  .json  the story as UTF-8 JSON; its fields: doc/story-format.md\n"
    "  .twee, .tw  Twee 3 for Twine (format Harlowe 3): one passage a page\n"
    "  .html, .htm  a Twine 2 story, published or an archive (read only)\n"
    "  --story NAME  the story to read from an archive that holds several\n"
    "A link to a passage that is not there leads to a new empty page, with a warning.\n"
    "A story file is written in its canonical form: every text quoted, numbers in\n"
    "decimal, CR LF line ends. OUT is replaced only once it is written whole.\n"
    "Exit status: 0 done, 1 IN does not load or OUT cannot be written (nothing is\n"
    "written then), 2 wrong call.\n";

// A story as read: a story file's fields, whose texts stay in the bytes read
// (never copied on their way into the file written), or a story from JSON.
using ReadStory = std::variant<StoryFileBytes, Story>;

// Reads a story or prints one line on stderr naming the file and the fault.
// `storyName` is --story's, for the formats that hold several stories.
using StoryReader = std::optional<ReadStory> (*)(const std::string& path, const std::string& storyName);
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

std::optional<ReadStory> ReadStoryFileOrReport(const std::string& path, const std::string&)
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

std::optional<ReadStory> ReadJsonFileOrReport(const std::string& path, const std::string&)
{
    std::string bytes;
    std::string reason;
    if (!ReadWholeFile(path, bytes, &reason)) {
        std::cerr << "qor convert: " << VisibleControls(path) << ": cannot be read: " << reason << "\n";
        return std::nullopt;
    }
    StoryJsonResult result = StoryFromJson(bytes);
    if (!result.ok()) {
        std::cerr << "qor convert: " << path << ": " << VisibleControls(result.error) << "\n";
        return std::nullopt;
    }
    return ReadStory(std::move(*result.story));
}

// What the texts of a story (or of a story file's fields) take at most.
template <class Fields>
std::uint64_t TextBytesOf(const Fields& story)
{
    const auto size = [](const auto& text) -> std::uint64_t {
        if constexpr (requires { text.bytes; })
            return text.bytes.size();
        else
            return text.size();
    };
    std::uint64_t bytes = size(story.title);
    for (const auto& page : story.pages) {
        bytes += size(page.message);
        for (const auto& link : page.links)
            bytes += size(link.text);
    }
    return bytes;
}

// The JSON goes into the new file as it is made, never whole in memory. A
// JSON file larger than the reader takes is refused before it is written:
// its size is counted first when the texts could make it that large (a
// text's byte takes at most 8 in JSON: a \u escape and its hex beside).
void SaveJsonFile(const std::string& path, const ReadStory& story)
{
    std::visit(
        [&path](const auto& read) {
            const auto& fields = StoryOf(read);
            if (8 * TextBytesOf(fields) + 1024 * (PageCount + 1) > MaxReadBytes) {
                std::uint64_t size = 0;
                WriteStoryJson(fields, [&size](std::string_view bytes) { size += bytes.size(); });
                if (size > MaxReadBytes) {
                    const std::string english = "the JSON file would be " + std::to_string(size >> 20) + " MiB ("
                                                + std::to_string(size) + " bytes), larger than the "
                                                + std::to_string(MaxReadBytes >> 20)
                                                + " MiB a file may have to be read again; nothing was written";
                    throw FileError(english, english);
                }
            }
            WriteFile(path, [&fields](const ByteSink& sink) { WriteStoryJson(fields, sink); }, UserFile);
        },
        story);
}

// Twine's formats hold UTF-8 texts.
std::optional<ReadStory> ReadTwineFileOrReport(const std::string& path, const std::string& storyName)
{
    twine::ImportResult result = twine::ImportTwineFile(path, storyName);
    // Passage and story names come from the file: their control characters are shown, never sent.
    if (!result.ok()) {
        std::cerr << "qor convert: " << VisibleControls(result.error->Describe());
        if (result.error->kind == twine::Problem::Kind::SeveralStories)
            std::cerr << "; pick one with --story NAME";
        std::cerr << "\n";
        return std::nullopt;
    }
    for (const twine::Problem& warning : result.warnings)
        std::cerr << "qor convert: warning: " << VisibleControls(warning.Describe()) << "\n";
    return ReadStory(std::move(*result.story));
}

Story CopiedStory(const Story& story)
{
    return story;
}

Story CopiedStory(const StoryFileFields& fields)
{
    Story story;
    story.title = fields.title.Text();
    story.width = fields.width;
    story.height = fields.height;
    for (int n = 0; n < PageCount; ++n) {
        const StoryFileFields::Page& from = fields.pages[n];
        Page& page = story.pages[n];
        page.message = from.message.Text();
        for (int k = 0; k < LinkCount; ++k)
            page.links[k] = Link{from.links[k].text.Text(), from.links[k].target};
        page.timerSeconds = from.timerSeconds;
        page.timerTarget = from.timerTarget;
    }
    return story;
}

void SaveTweeFile(const std::string& path, const ReadStory& story)
{
    const Story whole = std::visit([](const auto& read) { return CopiedStory(StoryOf(read)); }, story);
    for (const twine::Problem& warning : twine::WriteTweeFile(path, whole))
        std::cerr << "qor convert: warning: " << VisibleControls(warning.Describe()) << "\n";
}

struct StoryFormat {
    const char* extension;  // lower case, with the dot
    StoryReader read;
    StoryWriter write;
};

const StoryFormat formats[] = {
    {".qor", ReadStoryFileOrReport, SaveStoryFileOf},
    {".json", ReadJsonFileOrReport, SaveJsonFile},
    {".twee", ReadTwineFileOrReport, SaveTweeFile},
    {".tw", ReadTwineFileOrReport, SaveTweeFile},
    {".html", ReadTwineFileOrReport, nullptr},
    {".htm", ReadTwineFileOrReport, nullptr},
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
    std::cerr << "qor convert: " << VisibleControls(what) << "\n" << ConvertUsage;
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
    Args paths;
    std::string storyName;
    bool storyGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--story" || arg.starts_with("--story=")) {
            if (arg == "--story" && i + 1 == args.size())
                return UsageError("--story needs a story's name");
            storyName = arg == "--story" ? args[++i] : arg.substr(8);
            storyGiven = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return UsageError("unknown option '" + arg + "'");
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.size() != 2)
        return UsageError("needs an input and an output file");
    const StoryFormat* in = FormatOf(paths[0]);
    const StoryFormat* out = FormatOf(paths[1]);
    if (in == nullptr)
        return UsageError("cannot tell the format of '" + paths[0] + "' from its name");
    if (out == nullptr)
        return UsageError("cannot tell the format of '" + paths[1] + "' from its name");
    if (out->write == nullptr)
        return UsageError("'" + paths[1] + "': a Twine 2 HTML file is read only; write .twee and let Twine publish it");
    if (storyGiven && (storyName.empty() || in->read != ReadTwineFileOrReport))
        return UsageError(storyName.empty() ? "--story needs a story's name"
                                            : "--story picks a story of a Twine file, not of '" + paths[0] + "'");

    // The output written over its input (the same name, a link to it, or its second name) would lose what
    // the output's format does not hold: a Twine source its scripts and styles, a story file the bytes of
    // its loosely written numbers. Whatever the extensions, that is refused.
    if (IsSameFile(paths[0], paths[1])) {
        std::cerr << "qor convert: " << VisibleControls(WouldReplaceStory(paths[1]).Describe()) << "\n";
        return 1;
    }
    const std::optional<ReadStory> story = in->read(paths[0], storyName);
    if (!story)
        return 1;
    try {
        out->write(paths[1], *story);
    } catch (const FileError& e) {
        std::cerr << "qor convert: " << VisibleControls(e.Describe()) << "\n";
        return 1;
    }
    return 0;
}

} // namespace qor::cli
