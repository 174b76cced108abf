#include "cli/loaded_commands.h"

#include <unistd.h>

#include <climits>
#include <iostream>
#include <stdexcept>

#include "shell/loaded_library.h"

namespace qor::cli {

namespace {

constexpr const char* ModuleName = "qor-commands.so";

// The folder of the running program, from the kernel rather than argv[0],
// which may be a bare name found on PATH.
std::string ProgramFolder()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    const std::string program(path, static_cast<std::size_t>(length));
    const std::size_t slash = program.find_last_of('/');
    return slash == 0 ? "/" : program.substr(0, slash);
}

const LoadedCommands* Load(std::string& failure)
{
    // Beside the program in the build folder; installed, where the package puts private libraries.
    const std::string folder = ProgramFolder();
    std::string tried;
    for (const std::string& candidate :
         {folder + "/" + ModuleName, folder + "/" QOR_COMMANDS_MODULE_FROM_PROGRAM "/" + ModuleName}) {
        if (::access(candidate.c_str(), F_OK) != 0) {
            tried += (tried.empty() ? "" : ", ") + candidate;
            continue;
        }
        try {
            const LoadedLibrary module(candidate);  // stays loaded: its commands are used until the end
            const LoadedCommands* (*entry)() = nullptr;
            module.resolve(entry, LoadedCommandsEntry);
            const LoadedCommands* commands = entry();
            if (commands == nullptr || commands->size != sizeof(LoadedCommands)) {
                failure = candidate + " is of another build of qor";
                return nullptr;
            }
            return commands;
        } catch (const std::runtime_error& error) {
            failure = error.what();
            return nullptr;
        }
    }
    failure = "no " + std::string(ModuleName) + " (looked for " + tried + ")";
    return nullptr;
}

} // namespace

const LoadedCommands* LoadCommands(std::string_view command)
{
    static std::string failure;
    static const LoadedCommands* const commands = Load(failure);
    if (commands == nullptr)
        std::cerr << "qor " << command << ": cannot load the commands module: " << failure << "\n";
    return commands;
}

} // namespace qor::cli
