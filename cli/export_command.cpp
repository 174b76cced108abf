// qor export: the game pages of a story file, as the HTML export writes them.
#include <iostream>
#include <string>

#include "cli/commands.h"
#include "generate/html_export.h"
#include "story/file_error.h"
#include "story/story_file.h"

namespace qor::cli {

namespace {

void PrintExportUsage(std::ostream& out)
{
    out << "usage: qor export STORY.qor INDEX.htm [--style 0|1|2]\n"
           "\n"
           "Writes the index page of the story at INDEX.htm and one page per page with\n"
           "content (01.htm .. 99.htm) into the folder that holds it, replacing files of\n"
           "the same names. --style sets how the links of a page stand:\n"
           "  0  one below the other (default)\n"
           "  1  in a row\n"
           "  2  in a row, separated by bars\n";
}

int WrongCall(const std::string& why)
{
    std::cerr << "qor export: " << why << "\n";
    PrintExportUsage(std::cerr);
    return UsageExit;
}

} // namespace

int RunExport(const Args& args)
{
    LinkStyle style = LinkStyle::Vertical;
    Args paths;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            PrintExportUsage(std::cout);
            return 0;
        }
        if (arg == "--style" || arg.rfind("--style=", 0) == 0) {
            std::string value;
            if (arg == "--style") {
                if (i + 1 == args.size())
                    return WrongCall("--style needs a value");
                value = args[++i];
            } else {
                value = arg.substr(8);
            }
            if (!ParseLinkStyle(value, style))
                return WrongCall("unknown style '" + value + "'");
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-')
            return WrongCall("unknown option '" + arg + "'");
        paths.push_back(arg);
    }
    if (paths.size() != 2)
        return WrongCall("needs a story file and an index page");

    const std::string& storyPath = paths[0];
    const std::string& indexPath = paths[1];
    const StoryReadResult read = LoadStoryFile(storyPath);
    if (!read.ok()) {
        std::cerr << "qor export: " << FormatReadError(storyPath, read.error) << "\n";
        return 1;
    }

    std::string failedPath;
    try {
        ExportPages(*read.story, style, indexPath, &failedPath);
    } catch (const FileError& e) {
        const std::string message = e.what();
        std::cerr << "qor export: " << message;
        if (message.find(failedPath) == std::string::npos)
            std::cerr << ": " << failedPath;
        std::cerr << "\n";
        return 1;
    }
    return 0;
}

} // namespace qor::cli
