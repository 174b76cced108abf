#include "story/story.h"

#include <cstdio>

namespace qor {

std::string PageLabel(std::int32_t number)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.*d", 2, static_cast<int>(number));
    return buf;
}

std::string PageEntry(int pageIndex, const std::string& storedMessage)
{
    return PageLabel(pageIndex + 1) + ">" + storedMessage;
}

std::string WindowCaption(const std::string& fileName)
{
    return "QOR Maker - " + fileName + "[編集中]";
}

} // namespace qor
