// qor: the command-line tool for story files.
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <string>

#include "cli/commands.h"
#include "cli/loaded_commands.h"
#include "version.h"

namespace {

using qor::cli::Args;
using qor::cli::LoadedCommands;

struct Command {
    const char* name;
    const char* summary;
    int (*run)(const Args&);                      // built into qor, or
    int (*LoadedCommands::*loaded)(const Args&);  // in the module of commands loaded on demand
};

const Command commands[] = {
    {"convert", "convert a story file (.qor) to another story file or to JSON, and back",
     qor::cli::RunConvert, nullptr},
    {"export", "write the game pages of a story file beside an index page", qor::cli::RunExport, nullptr},
    {"check", "list broken links, unreachable pages and other findings of a story", nullptr,
     &LoadedCommands::check},
    {"map", "write the map of a story as Graphviz DOT or SVG", nullptr, &LoadedCommands::map},
    {"find", "list every match of a text or pattern in a story", nullptr, &LoadedCommands::find},
    {"replace", "replace a text or pattern throughout a story", nullptr, &LoadedCommands::replace},
    {"publish", "write the game as one HTML5 file, or as a ZIP for web game hosts", nullptr,
     &LoadedCommands::publish},
    {"repair", "write a damaged story file as one that loads, listing each field repaired", qor::cli::RunRepair,
     nullptr},
};

int Run(const Command& command, const Args& args)
{
    if (command.run)
        return command.run(args);
    const LoadedCommands* loaded = qor::cli::LoadCommands(command.name);
    return loaded ? (loaded->*command.loaded)(args) : 1;
}

void PrintUsage(std::ostream& out)
{
    out << "usage: qor COMMAND [ARGS...]\n\ncommands:\n";
    for (const Command& c : commands)
        out << "  " << c.name << std::string(10 - std::strlen(c.name), ' ') << c.summary << "\n";
    out << "\n'qor COMMAND --help' tells more about a command; 'qor --version' prints the version.\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "qor: missing command\n";
        PrintUsage(std::cerr);
        return qor::cli::UsageExit;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintUsage(std::cout);
        return 0;
    }
    if (name == "--version" || name == "-V") {
        std::cout << "qor " << qor::ProgramVersion << "\n";
        return 0;
    }
    for (const Command& c : commands) {
        if (name != c.name)
            continue;
        // Whatever a command did not foresee (memory running out) is still a
        // message and a failure, never an abort.
        try {
            return Run(c, Args(argv + 2, argv + argc));
        } catch (const std::bad_alloc&) {
            std::cerr << "qor " << c.name << ": out of memory\n";
        } catch (const std::exception& e) {
            std::cerr << "qor " << c.name << ": " << e.what() << "\n";
        }
        return 1;
    }
    std::cerr << "qor: unknown command '" << name << "'\n";
    PrintUsage(std::cerr);
    return qor::cli::UsageExit;
}
