// qor export: the game pages of a story file, as the HTML export writes them.
#include <iostream>
#include <string>

#include "cli/commands.h"
#include "cli/terminal_text.h"
#include "encoding/shown_text.h"
#include "encoding/sjis_codec.h"
#include "generate/html_export.h"
#include "platform/file_error.h"
#include "publish/svg_document.h"
#include "story/story_check.h"
#include "story/story_file.h"

namespace qor::cli {

namespace {

// Takes the stream so that --help prints to stdout with exit 0, while a wrong call prints the same
// text to stderr.
void PrintExportUsage(std::ostream& out)
{
    out << "usage: qor export STORY.qor INDEX.htm [--style 0|1|2]\n"
           "\n"
           "Writes the index page of the story at INDEX.htm and one page per page with\n"
           "content (01.htm .. 99.htm) into the folder that holds it, replacing files of\n"
           "the same names (never the story file itself; each file is written whole\n"
           "beside its name and then renamed, and never through a symbolic link), and\n"
           "copies the images the pages show from the story file's folder where the\n"
           "folder does not hold them yet. Only images inside the story file's folder\n"
           "whose name and bytes are a JPEG, GIF, PNG, WebP or SVG image are copied;\n"
           "any other is a warning. --style sets how the links of a page stand:\n"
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

// Uses DecodeSjisShownToUtf8's default handling of a lone lead byte, where the check command asks
// for Substitute.
std::string ImageNameToUtf8(std::string_view sjis)
{
    return DecodeSjisShownToUtf8(sjis);
}

} // namespace

// ParseStyledCall stops at whichever comes first, --help or a fault. So "--help --bad" prints
// help, while "--bad --help" is a wrong call. No extra flags are passed, so any other option
// starting with a dash is unknown.
int RunExport(const Args& args)
{
    const StyledCall call = ParseStyledCall(args);
    if (call.help) {
        PrintExportUsage(std::cout);
        return 0;
    }
    if (!call.wrong.empty())
        return WrongCall(call.wrong);
    // For example, "qor export a.qor" with only one path exits 2.
    if (call.paths.size() != 2)
        return WrongCall("needs a story file and an index page");
    const Args& paths = call.paths;
    const LinkStyle style = call.style;

    const std::string& storyPath = paths[0];
    const std::string& indexPath = paths[1];
    // A story that does not load exits 1 here, not UsageExit as in qor check.
    const StoryReadResult read = LoadStoryFile(storyPath);
    if (!read.ok()) {
        std::cerr << "qor export: " << VisibleControls(FormatReadError(storyPath, read.error)) << "\n";
        return 1;
    }

    // Each skipped image is printed as a warning and the exit stays 0. A FileError ends the export
    // with 1, and pages written before it stay.
    try {
        // The qualifier picks StoryFolderOf of namespace qor, not the one of qor::cli declared in
        // commands.h.
        const ImageSource images{qor::StoryFolderOf(storyPath), ImageNameToUtf8, IsSvgDocument};
        for (const SkippedImage& image : ExportStory(*read.story, style, storyPath, indexPath, images))
            std::cerr << "qor export: warning: " << VisibleControls(SkippedImageEnglish(image)) << "\n";
    } catch (const FileError& e) {
        std::cerr << "qor export: " << e.Describe() << "\n";
        return 1;
    }
    return 0;
}

} // namespace qor::cli
