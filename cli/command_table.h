#pragma once
// The commands of `qor`: a command is a file with its Run function and one row
// of the table in command_table.cpp.
#include <span>

#include "cli/commands.h"

namespace qor::cli {

struct Command {
    const char* name;
    const char* summary;  // one line of 'qor --help'
    int (*run)(const Args& args);
};

std::span<const Command> Commands();

} // namespace qor::cli
