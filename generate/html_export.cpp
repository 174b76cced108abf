#include "generate/html_export.h"

#include <filesystem>
#include <system_error>

namespace qor {

void ExportPages(const Story& story, LinkStyle style, const std::string& indexPath,
                 std::string* failedPath)
{
    if (failedPath)
        *failedPath = indexPath;
    WritePageFile(indexPath, BuildIndexPage(story));
    // The story pages go beside the index page, named by full path so the
    // process's current folder plays no part after this point.
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::absolute(indexPath, ec).parent_path();
    if (ec)
        folder = std::filesystem::path(indexPath).parent_path();
    WriteStoryPages(folder.string(), story, style, failedPath);
}

} // namespace qor
