#pragma once
// Commands of the command-line tool `qor`; each gets the arguments after its name.
#include <string>
#include <vector>

namespace qor::cli {

using Args = std::vector<std::string>;

int RunConvert(const Args& args);
int RunExport(const Args& args);
int RunCheck(const Args& args);
int RunMap(const Args& args);
int RunFind(const Args& args);
int RunReplace(const Args& args);

// Exit status of a wrong call.
inline constexpr int UsageExit = 2;

} // namespace qor::cli
