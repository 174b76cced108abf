// qor: the command-line tool for story files.
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <string>

#include "cli/command_table.h"
#include "version.h"

namespace {

using qor::cli::Command;
using qor::cli::Commands;

// Pads each command name to ten columns so that all the summaries start in the same column.
void PrintUsage(std::ostream& out)
{
    out << "usage: qor COMMAND [ARGS...]\n\ncommands:\n";
    for (const Command& c : Commands())
        out << "  " << c.name << std::string(10 - std::strlen(c.name), ' ') << c.summary << "\n";
    out << "\n'qor COMMAND --help' tells more about a command; 'qor --version' prints the version.\n";
}

} // namespace

// argv[1] picks the command. Help and version are handled before the table is searched, and the
// arguments after the command name are passed on unchanged.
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
    for (const Command& c : Commands()) {
        if (name != c.name)
            continue;
        // Whatever a command did not foresee (memory running out) is still a
        // message and a failure, never an abort.
        try {
            return c.run(qor::cli::Args(argv + 2, argv + argc));
        } catch (const std::bad_alloc&) {
            std::cerr << "qor " << c.name << ": out of memory\n";
        } catch (const std::exception& e) {
            std::cerr << "qor " << c.name << ": " << e.what() << "\n";
        }
        // Reached only when an exception left the command. The status is 1, not UsageExit, because
        // the call itself was well formed.
        return 1;
    }
    std::cerr << "qor: unknown command '" << name << "'\n";
    PrintUsage(std::cerr);
    return qor::cli::UsageExit;
}
