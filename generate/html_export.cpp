#include "generate/html_export.h"

#include <sys/stat.h>

#include "platform/file_writing.h"
#include "story/story_file.h"

namespace qor {

namespace {

// The index page's folder as given ("" for a bare name) and its name in it:
// the pages are written relative to that folder, so neither the process's
// current folder nor the length of its path plays a part after it is opened.
struct IndexPlace {
    std::string folder;
    std::string name;
};

IndexPlace PlaceOf(const std::string& indexPath)
{
    const std::size_t slash = indexPath.rfind('/');
    if (slash == std::string::npos)
        return {std::string(), indexPath};
    return {indexPath.substr(0, slash + 1), indexPath.substr(slash + 1)};
}

// Throws when a file the export writes is the story file itself: the same
// file, however it is named.
void RefuseWritingOverStory(const Story& story, const std::string& storyPath, const ConfinedFolder& folder,
                            const std::string& indexName)
{
    struct stat storyFile{};
    if (storyPath.empty() || ::stat(storyPath.c_str(), &storyFile) != 0)
        return;
    const auto refuse = [&](const std::string& name) {
        if (folder.Holds(name, storyFile.st_dev, storyFile.st_ino))
            throw WouldReplaceStory(folder.PathOf(name));
    };
    refuse(indexName);
    for (int n = 1; n <= PageCount; ++n) {
        if (PageHasContent(story, n))
            refuse(StoryPageFileName(n));
    }
}

void WritePages(const Story& story, LinkStyle style, ConfinedFolder& folder, const std::string& indexName,
                std::string* failedPath)
{
    if (failedPath)
        *failedPath = folder.PathOf(indexName);
    folder.RemoveStaleSaveFiles();
    WritePageFile(folder, indexName, BuildIndexPage(story));
    WriteStoryPages(folder, story, style, failedPath);
}

} // namespace

void ExportPages(const Story& story, LinkStyle style, const std::string& indexPath, std::string* failedPath)
{
    const IndexPlace place = PlaceOf(indexPath);
    if (failedPath)
        *failedPath = indexPath;
    ConfinedFolder folder = OpenPagesFolder(place.folder, indexPath);
    WritePages(story, style, folder, place.name, failedPath);
}

std::vector<SkippedImage> ExportStory(const Story& story, LinkStyle style, const std::string& storyPath,
                                      const std::string& indexPath, const ImageSource& images,
                                      std::string* failedPath)
{
    const IndexPlace place = PlaceOf(indexPath);
    if (failedPath)
        *failedPath = indexPath;
    ConfinedFolder folder = OpenPagesFolder(place.folder, indexPath);
    RefuseWritingOverStory(story, storyPath, folder, place.name);
    folder.LimitModes(StoryFileModes(storyPath));
    WritePages(story, style, folder, place.name, failedPath);
    if (failedPath)
        failedPath->clear();
    return CopyStoryImages(story, images, folder, ExistingImages::Keep);
}

} // namespace qor
