#pragma once
// What the commands of `qor` share; each command gets the arguments after its name.
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "generate/game_pages.h"

namespace qor::cli {

using Args = std::vector<std::string>;

// "0", "1" or "2" of --style; false for anything else.
bool ParseLinkStyle(const std::string& value, LinkStyle& style);

// A call of a command that takes files, "--style N" / "--style=N" and the
// command's own `flags`, read up to the first "--help" or fault: the files,
// the style, the flags given, whether help was asked for, else the reason
// the call is wrong.
struct StyledCall {
    Args paths;
    LinkStyle style = LinkStyle::Vertical;
    std::set<std::string, std::less<>> flags;
    bool help = false;
    std::string wrong;
};
StyledCall ParseStyledCall(const Args& args, std::initializer_list<std::string_view> flags = {});

// The folder of a story file, where its images are looked for: "." for a bare name.
std::string StoryFolderOf(const std::string& storyPath);

// Exit status of a wrong call.
inline constexpr int UsageExit = 2;

} // namespace qor::cli
