// Arguments that several commands take alike.
#include "cli/commands.h"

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

std::string StoryFolderOf(const std::string& storyPath)
{
    const std::size_t slash = storyPath.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : storyPath.substr(0, slash);
}

} // namespace qor::cli
