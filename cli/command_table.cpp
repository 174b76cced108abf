/*
 * Gathers the Run function of each command into one constant table of name, one-line summary and
 * function, and hands the table out through Commands(). A new command needs its Run declared here
 * and one row in the table. The table is a namespace-scope constant, so the span Commands returns
 * stays valid for the whole program.
 */
#include "cli/command_table.h"

namespace qor::cli {

int RunConvert(const Args& args);
int RunExport(const Args& args);
int RunCheck(const Args& args);
int RunMap(const Args& args);
int RunFind(const Args& args);
int RunReplace(const Args& args);
int RunPublish(const Args& args);
int RunRepair(const Args& args);

namespace {

// Rows stay in the order written, and the span from Commands walks them in that order.
const Command commands[] = {
    {"convert", "convert a story file (.qor) to another story file or to JSON, and back", RunConvert},
    {"export", "write the game pages of a story file beside an index page", RunExport},
    {"check", "list broken links, unreachable pages and other findings of a story", RunCheck},
    {"map", "write the map of a story as Graphviz DOT or SVG", RunMap},
    {"find", "list every match of a text or pattern in a story", RunFind},
    {"replace", "replace a text or pattern throughout a story", RunReplace},
    {"publish", "write the game as one HTML5 file, or as a ZIP for web game hosts", RunPublish},
    {"repair", "write a damaged story file as one that loads, listing each field repaired", RunRepair},
};

} // namespace

std::span<const Command> Commands()
{
    return commands;
}

} // namespace qor::cli
