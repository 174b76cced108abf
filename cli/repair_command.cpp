// qor repair IN OUT: reads a damaged story file as far as it goes, gives
// every field that does not read its empty value, lists each repair, and
// writes the story to OUT, never over IN.
#include <algorithm>
#include <iostream>
#include <string>
#include <sys/stat.h>

#include "cli/commands.h"
#include "platform/file_error.h"
#include "platform/file_reading.h"
#include "story/story_file.h"
#include "story/story_repair.h"

namespace qor::cli {

namespace {

constexpr const char* RepairUsage = "usage: qor repair IN.qor OUT.qor\n";

constexpr const char* RepairHelp =
    "Reads the story file IN, which may be damaged, and writes it as OUT. Every field\n"
    "that does not read (a number such as 1O, a line cut short, missing lines) takes\n"
    "the value of a new story: targets 1, timer 0, window size 300, empty texts.\n"
    "Each repair is printed on stdout as its page, field and what the file held.\n"
    "OUT must not be IN: the damaged file stays as it was.\n"
    "Exit status: 0 written (repaired or whole), 1 IN cannot be read or OUT cannot be\n"
    "written, 2 wrong call.\n";

int UsageError(const std::string& what)
{
    std::cerr << "qor repair: " << what << "\n" << RepairUsage;
    return UsageExit;
}

} // namespace

int RunRepair(const Args& args)
{
    // --help or -h anywhere among the arguments wins over every other check, even a wrong argument
    // count.
    if (std::find_if(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; })
        != args.end()) {
        std::cout << RepairUsage << "\n" << RepairHelp;
        return 0;
    }
    if (args.size() != 2)
        return UsageError("needs an input and an output file");
    // Any argument of two or more characters starting with '-' is refused as an option. A lone "-"
    // is accepted as a file name.
    for (const std::string& arg : args)
        if (arg.size() > 1 && arg[0] == '-')
            return UsageError("unknown option '" + arg + "'");
    // Refused before anything is read, so the damaged file is never replaced by its repair.
    if (IsSameFile(args[0], args[1]))
        return UsageError("OUT is IN: write the repaired story to another file");

    StoryReadError error;
    RepairedStoryFile repaired;
    // A false return means IN could not be read at all. Fields that merely do not read come back
    // as entries in repaired.repairs.
    if (!RepairStoryFileFields(args[0], repaired, error)) {
        std::cerr << "qor repair: " << FormatReadError(args[0], error) << "\n";
        return 1;
    }
    try {
        SaveStoryFile(args[1], *repaired.fields);
    } catch (const FileError& e) {
        std::cerr << "qor repair: " << e.Describe() << "\n";
        return 1;
    }
    // The repairs are listed only after OUT was saved, so a failed write prints no list.
    for (const StoryRepair& repair : repaired.repairs)
        std::cout << args[0] << ": " << repair.Describe() << "\n";
    // For example "nothing to repair, written to OUT.qor" or "3 repaired, written to OUT.qor".
    std::cout << (repaired.repairs.empty() ? "nothing to repair" : std::to_string(repaired.repairs.size()) + " repaired")
              << ", written to " << args[1] << "\n";
    return 0;
}

} // namespace qor::cli
