// qor publish: the story as one player file, or as a ZIP for web game hosts.
#include <filesystem>
#include <iostream>
#include <string>

#include "cli/commands.h"
#include "publish/publish_game.h"
#include "story/file_io.h"
#include "story/story_file.h"

namespace qor::cli {

namespace {

void PrintPublishUsage(std::ostream& out)
{
    out << "usage: qor publish STORY.qor OUT.html|OUT.zip [--style 0|1|2]\n"
           "\n"
           "Writes the whole game as one self-contained HTML5 file that plays in any\n"
           "current browser, on phones too, with every image the story shows embedded.\n"
           "OUT's extension chooses the format:\n"
           "  .html, .htm  the player file itself\n"
           "  .zip         a ZIP holding it as index.html, for web game hosts\n"
           "OUT is replaced only once the new file is complete. Images are read from\n"
           "the story file's folder. --style sets how the links of a page stand:\n"
           "  0  one below the other (default)\n"
           "  1  in a row\n"
           "  2  in a row, separated by bars\n"
           "\n"
           "Warnings (an image that cannot be embedded, bytes that are no Shift_JIS\n"
           "character) go to standard error; the file is written all the same.\n"
           "Exit status: 0 written, 1 the story does not load or OUT cannot be\n"
           "written, 2 wrong call.\n";
}

int WrongCall(const std::string& why)
{
    std::cerr << "qor publish: " << why << "\n";
    PrintPublishUsage(std::cerr);
    return UsageExit;
}

// The file error's text is the window's; the tool says in English what stands in the way.
std::string WriteFailureReason(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path out(path);
    if (fs::is_directory(out, error))
        return "it is a folder";
    const fs::path folder = out.has_parent_path() ? out.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, error))
        return "no such folder";
    return "the file could not be written in full (no permission, or the disk is full)";
}

} // namespace

int RunPublish(const Args& args)
{
    const StyledCall call = ParseStyledCall(args);
    if (call.help) {
        PrintPublishUsage(std::cout);
        return 0;
    }
    if (!call.wrong.empty())
        return WrongCall(call.wrong);
    if (call.paths.size() != 2)
        return WrongCall("needs a story file and an output file");
    const Args& paths = call.paths;
    const LinkStyle style = call.style;
    const std::string& storyPath = paths[0];
    const std::string& outPath = paths[1];
    const std::optional<PublishFormat> format = PublishFormatOf(outPath);
    if (!format)
        return WrongCall("'" + outPath + "' must end in .html, .htm or .zip");

    const StoryReadResult read = LoadStoryFile(storyPath);
    if (!read.ok()) {
        std::cerr << "qor publish: " << FormatReadError(storyPath, read.error) << "\n";
        return 1;
    }
    try {
        for (const PlayerWarning& warning : PublishGame(*read.story, style, StoryFolderOf(storyPath), outPath, *format))
            std::cerr << "qor publish: warning: " << PlayerWarningEnglish(warning) << "\n";
    } catch (const FileError&) {
        std::cerr << "qor publish: cannot write " << outPath << ": " << WriteFailureReason(outPath) << "\n";
        return 1;
    }
    return 0;
}

} // namespace qor::cli
