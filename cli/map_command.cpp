// qor map STORY.qor OUT: the story map as Graphviz DOT (OUT.dot) or SVG (OUT.svg).
#include <algorithm>
#include <cctype>
#include <iostream>
#include <string>

#include "cli/commands.h"
#include "cli/terminal_text.h"
#include "map/map_dot.h"
#include "map/map_layout.h"
#include "map/story_map.h"
#include "platform/file_reading.h"
#include "platform/file_writing.h"
#include "story/story_check.h"
#include "story/story_file.h"

namespace qor::cli {

namespace {

constexpr const char* MapUsage = "usage: qor map STORY.qor OUT.dot|OUT.svg\n";

constexpr const char* MapHelp =
    "Writes the map of the story: a box per page with content (its label and the\n"
    "opening of its message), an arrow per link with text (solid) and per timer of\n"
    "2 seconds or more (dashed, with its seconds), and the story check's findings:\n"
    "arrows to pages without content in red, pages nothing reaches in grey, endings\n"
    "with a double border, page 1 in green.\n"
    "  .dot   Graphviz DOT text (UTF-8), to lay out with dot yourself\n"
    "  .svg   the map laid out by Graphviz's dot layout\n"
    "OUT is never the story file itself, under whatever name.\n"
    "Exit status: 0 done, 1 STORY does not load or OUT cannot be written, 2 wrong call.\n";

// Case-insensitive suffix test, so "MAP.SVG" ends in ".svg". The path must be longer than the
// extension, so a bare ".svg" does not count.
bool EndsWith(const std::string& path, const std::string& extension)
{
    if (path.size() <= extension.size())
        return false;
    std::string tail = path.substr(path.size() - extension.size());
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == extension;
}

int UsageError(const std::string& what)
{
    std::cerr << "qor map: " << what << "\n" << MapUsage;
    return UsageExit;
}

} // namespace

int RunMap(const Args& args)
{
    // --help or -h anywhere among the arguments wins over every other check, even a wrong argument
    // count.
    if (std::find_if(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; })
        != args.end()) {
        std::cout << MapUsage << "\n" << MapHelp;
        return 0;
    }
    if (args.size() != 2)
        return UsageError("needs a story file and an output file");
    const std::string& storyPath = args[0];
    const std::string& outPath = args[1];
    // The extension alone decides the format. Any name ending in neither .svg nor .dot is a wrong
    // call, found before the story is read.
    const bool svg = EndsWith(outPath, ".svg");
    if (!svg && !EndsWith(outPath, ".dot"))
        return UsageError("the output's name must end in .dot or .svg");

    StoryReadResult read = LoadStoryFile(storyPath);
    if (!read.ok()) {
        std::cerr << "qor map: " << VisibleControls(FormatReadError(storyPath, read.error)) << "\n";
        return 1;
    }
    // Checked after loading, so an unreadable story is reported first. Refusing OUT when it is the
    // story file keeps the story from being overwritten under another name, as the help text
    // promises.
    if (IsSameFile(storyPath, outPath)) {
        std::cerr << "qor map: " << WouldReplaceStory(outPath).Describe() << "\n";
        return 1;
    }
    // The map marks no images, so the check need not look for their files.
    const StoryMap map = BuildStoryMap(*read.story, CheckStory(*read.story, std::string()));
    try {
        // Rendering and writing share one try block. A Graphviz layout failure on the SVG path and
        // a write failure both end with status 1 and their own message.
        const std::string text = svg ? RenderStoryMapSvg(map) : WriteMapDot(map);
        WriteFile(outPath, text, UserFile);
    } catch (const MapLayoutError& e) {
        std::cerr << "qor map: " << e.what() << "\n";
        return 1;
    } catch (const FileError& e) {
        std::cerr << "qor map: " << e.Describe() << "\n";
        return 1;
    }
    return 0;
}

} // namespace qor::cli
