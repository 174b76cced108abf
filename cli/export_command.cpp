// qor export: the game pages of a story file, as the HTML export writes them.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/loaded_commands.h"
#include "generate/html_export.h"
#include "story/file_io.h"
#include "story/sjis.h"
#include "story/story_check.h"
#include "story/story_file.h"

namespace qor::cli {

namespace {

void PrintExportUsage(std::ostream& out)
{
    out << "usage: qor export STORY.qor INDEX.htm [--style 0|1|2]\n"
           "\n"
           "Writes the index page of the story at INDEX.htm and one page per page with\n"
           "content (01.htm .. 99.htm) into the folder that holds it, replacing files of\n"
           "the same names (never the story file itself), and copies the images the pages\n"
           "show from the story file's folder where the folder does not hold them yet;\n"
           "an image that is in neither place is a warning. --style sets how the links of\n"
           "a page stand:\n"
           "  0  one below the other (default)\n"
           "  1  in a row\n"
           "  2  in a row, separated by bars\n"
           "\n"
           "Exit status: 0 done, 1 STORY does not load or a page cannot be written\n"
           "(pages written before stay), 2 wrong call.\n";
}

int WrongCall(const std::string& why)
{
    std::cerr << "qor export: " << why << "\n";
    PrintExportUsage(std::cerr);
    return UsageExit;
}

// Only an image name with other characters than ASCII needs Qt's converter, and
// so the module of loaded commands; RunExport has loaded it before such a name comes.
std::string ImageNameToUtf8(std::string_view sjis)
{
    if (IsAscii(sjis))
        return std::string(sjis);
    return LoadCommands("export")->decodeSjisToUtf8(sjis);
}

bool HasNonAsciiImageName(const Story& story)
{
    const std::vector<std::string> names = StoryImageNames(story);
    return std::any_of(names.begin(), names.end(), [](const std::string& name) { return !IsAscii(name); });
}

} // namespace

int RunExport(const Args& args)
{
    const StyledCall call = ParseStyledCall(args);
    if (call.help) {
        PrintExportUsage(std::cout);
        return 0;
    }
    if (!call.wrong.empty())
        return WrongCall(call.wrong);
    if (call.paths.size() != 2)
        return WrongCall("needs a story file and an index page");
    const Args& paths = call.paths;
    const LinkStyle style = call.style;

    const std::string& storyPath = paths[0];
    const std::string& indexPath = paths[1];
    const StoryReadResult read = LoadStoryFile(storyPath);
    if (!read.ok()) {
        std::cerr << "qor export: " << FormatReadError(storyPath, read.error) << "\n";
        return 1;
    }

    if (HasNonAsciiImageName(*read.story) && LoadCommands("export") == nullptr)
        return 1;
    try {
        const std::vector<std::string> missing =
                ExportStory(*read.story, style, storyPath, indexPath,
                            ImageNameToUtf8);
        for (const std::string& name : missing)
            std::cerr << "qor export: warning: image " << name << " is not in the story file's folder; not copied\n";
    } catch (const FileError& e) {
        std::cerr << "qor export: " << e.Describe() << "\n";
        return 1;
    }
    return 0;
}

} // namespace qor::cli
