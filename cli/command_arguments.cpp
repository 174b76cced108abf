// Arguments that several commands take alike.
#include "cli/commands.h"

#include <algorithm>

namespace qor::cli {

bool ParseLinkStyle(const std::string& value, LinkStyle& style)
{
    if (value == "0")
        style = LinkStyle::Vertical;
    else if (value == "1")
        style = LinkStyle::Horizontal;
    else if (value == "2")
        style = LinkStyle::HorizontalBar;
    else
        return false;
    return true;
}

namespace {

// Takes "--style N" or "--style=N" at args[i] (moving i past its value):
// false when args[i] is no style option; true with `wrong` set to the reason
// when the option is there but its value is missing or unknown.
bool TakeStyleOption(const Args& args, std::size_t& i, LinkStyle& style, std::string& wrong)
{
    const std::string& arg = args[i];
    if (arg != "--style" && !arg.starts_with("--style="))
        return false;
    std::string value;
    if (arg == "--style") {
        if (i + 1 == args.size()) {
            wrong = "--style needs a value";
            return true;
        }
        value = args[++i];
    } else {
        value = arg.substr(8);
    }
    if (!ParseLinkStyle(value, style))
        wrong = "unknown style '" + value + "'";
    return true;
}

} // namespace

StyledCall ParseStyledCall(const Args& args, std::initializer_list<std::string_view> flags)
{
    StyledCall call;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            call.help = true;
            return call;
        }
        if (TakeStyleOption(args, i, call.style, call.wrong)) {
            if (!call.wrong.empty())
                return call;
            continue;
        }
        if (std::find(flags.begin(), flags.end(), arg) != flags.end()) {
            call.flags.insert(arg);
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-') {
            call.wrong = "unknown option '" + arg + "'";
            return call;
        }
        call.paths.push_back(arg);
    }
    return call;
}

std::string StoryFolderOf(const std::string& storyPath)
{
    const std::size_t slash = storyPath.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : storyPath.substr(0, slash);
}

} // namespace qor::cli
