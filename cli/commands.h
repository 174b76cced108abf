#pragma once
// Commands of the command-line tool `qor`; each gets the arguments after its name.
#include <string>
#include <vector>

#include "generate/game_pages.h"

namespace qor::cli {

using Args = std::vector<std::string>;

int RunConvert(const Args& args);
int RunExport(const Args& args);
int RunCheck(const Args& args);
int RunMap(const Args& args);
int RunFind(const Args& args);
int RunReplace(const Args& args);
int RunPublish(const Args& args);

// "0", "1" or "2" of --style; false for anything else.
bool ParseLinkStyle(const std::string& value, LinkStyle& style);

// Takes "--style N" or "--style=N" at args[i] (moving i past its value):
// false when args[i] is no style option; true with `wrong` set to the reason
// when the option is there but its value is missing or unknown.
bool TakeStyleOption(const Args& args, std::size_t& i, LinkStyle& style, std::string& wrong);

// The folder of a story file, where its images are looked for: "." for a bare name.
std::string StoryFolderOf(const std::string& storyPath);

// Exit status of a wrong call.
inline constexpr int UsageExit = 2;

} // namespace qor::cli
