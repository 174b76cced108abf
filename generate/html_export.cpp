#include "generate/html_export.h"

#include <filesystem>
#include <sys/stat.h>
#include <system_error>

#include "story/file_io.h"

namespace qor {

namespace {

// The story pages go beside the index page, named by full path so the
// process's current folder plays no part after this point.
std::string PagesFolder(const std::string& indexPath)
{
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::absolute(indexPath, ec).parent_path();
    if (ec)
        folder = std::filesystem::path(indexPath).parent_path();
    return folder.string();
}

// Throws when a file the export writes is the story file itself: the same
// file, however it is named.
void RefuseWritingOverStory(const Story& story, const std::string& storyPath, const std::string& indexPath,
                            const std::string& folder)
{
    struct stat storyFile{};
    if (storyPath.empty() || ::stat(storyPath.c_str(), &storyFile) != 0)
        return;
    const auto refuse = [&storyFile](const std::string& path) {
        struct stat st{};
        if (::stat(path.c_str(), &st) == 0 && st.st_dev == storyFile.st_dev && st.st_ino == storyFile.st_ino)
            throw FileError("ファイル " + path + " はストーリーファイルなので上書きできません",
                            "will not write " + path + ": it is the story file");
    };
    refuse(indexPath);
    for (int n = 1; n <= PageCount; ++n) {
        if (PageHasContent(story, n))
            refuse(PathInFolder(folder, StoryPageFileName(n)));
    }
}

} // namespace

void ExportPages(const Story& story, LinkStyle style, const std::string& indexPath,
                 std::string* failedPath)
{
    if (failedPath)
        *failedPath = indexPath;
    const std::string folder = PagesFolder(indexPath);
    RemoveStaleSaveFiles(folder);
    WritePageFile(indexPath, BuildIndexPage(story));
    WriteStoryPages(folder, story, style, failedPath);
}

std::vector<std::string> ExportStory(const Story& story, LinkStyle style, const std::string& storyPath,
                                     const std::string& indexPath, const SjisToUtf8& toUtf8,
                                     std::string* failedPath)
{
    const std::string folder = PagesFolder(indexPath);
    RefuseWritingOverStory(story, storyPath, indexPath, folder);
    ExportPages(story, style, indexPath, failedPath);
    if (failedPath)
        failedPath->clear();
    return CopyStoryImages(story, ImageSource{StoryFolderOf(storyPath), toUtf8}, folder, ExistingImages::Keep);
}

} // namespace qor
