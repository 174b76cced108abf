#include "generate/story_images.h"

#include <filesystem>
#include <sys/stat.h>
#include <system_error>

#include "story/file_io.h"

namespace qor {

namespace fs = std::filesystem;

namespace {

// A relative name that stays inside the folder: no "..", not absolute.
bool StaysInside(const fs::path& relative)
{
    if (relative.empty() || relative.is_absolute())
        return false;
    for (const fs::path& part : relative) {
        if (part == "..")
            return false;
    }
    return true;
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa{}, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev
           && sa.st_ino == sb.st_ino;
}

} // namespace

std::string StoryFolderOf(const std::string& storyPath)
{
    std::error_code ec;
    if (storyPath.empty() || !fs::is_regular_file(storyPath, ec))
        return {};
    const fs::path absolute = fs::absolute(storyPath, ec);
    return ec ? std::string() : absolute.parent_path().string();
}

std::vector<std::string> CopyStoryImages(const Story& story, const ImageSource& source,
                                         const std::string& pagesFolder, ExistingImages existing)
{
    std::vector<std::string> missing;
    if (source.storyFolder.empty())
        return missing;
    for (const std::string& sjisName : StoryImageNames(story)) {
        const std::string name = source.toUtf8 ? source.toUtf8(sjisName) : sjisName;
        const fs::path relative = fs::path(ImageFileName(name, !source.toUtf8)).lexically_normal();
        if (!StaysInside(relative))
            continue;
        const std::string from = (fs::path(source.storyFolder) / relative).string();
        const std::string to = (fs::path(pagesFolder.empty() ? "." : pagesFolder) / relative).string();
        struct stat st{};
        if (existing == ExistingImages::Keep && ::lstat(to.c_str(), &st) == 0)
            continue;  // the user's file, or the story's own folder
        std::string bytes;
        if (!ReadWholeFile(from, bytes)) {
            missing.push_back(name);
            continue;
        }
        if (SameFile(from, to))
            continue;  // the pages go into the story's own folder
        std::error_code ec;
        fs::create_directories(fs::path(to).parent_path(), ec);
        if (existing == ExistingImages::Keep)
            WriteNewFile(to, bytes);
        else
            WriteFileNoFollow(to, bytes);
    }
    return missing;
}

} // namespace qor
