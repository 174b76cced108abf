/*
 * Finds a story file's folder and permission bits, and copies the images its pages show from that
 * folder into the pages' folder. CopyStoryImages looks each name up in an ImageFolder, reads the
 * file into one shared buffer and writes it through the ConfinedFolder. Each image it does not
 * copy is returned as a SkippedImage, which SkippedImageEnglish turns into an English sentence.
 */
#include "generate/story_images.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

#include "platform/file_reading.h"

namespace qor {

namespace fs = std::filesystem;

std::string StoryFolderOf(const std::string& storyPath)
{
    std::error_code ec;
    // A path that is empty or not a regular file, such as a folder or a story never saved, gives
    // "", which CopyStoryImages treats as a folder with no images.
    if (storyPath.empty() || !fs::is_regular_file(storyPath, ec))
        return {};
    const fs::path absolute = fs::absolute(storyPath, ec);
    // If fs::absolute fails it sets ec, and the caller then gets "" rather than a relative folder.
    return ec ? std::string() : absolute.parent_path().string();
}

unsigned StoryFileModes(const std::string& storyPath)
{
    struct stat st{};
    // Without a file all twelve bits are returned, so masking with them removes no bit.
    if (storyPath.empty() || ::stat(storyPath.c_str(), &st) != 0)
        return 07777;
    // Only the permission, setuid, setgid and sticky bits are kept; the file-type bits are
    // dropped.
    return st.st_mode & 07777;
}

std::vector<SkippedImage> CopyStoryImages(const Story& story, const ImageSource& source, ConfinedFolder& pages,
                                          ExistingImages existing)
{
    std::vector<SkippedImage> skipped;
    const ImageFolder folder(source.storyFolder);
    if (folder.empty())
        return skipped;
    // One buffer is reused for every image read.
    std::string bytes;
    for (const std::string& sjisName : StoryImageNames(story)) {
        // The name is converted before the scheme check and before Find, so both see the UTF-8
        // file name.
        const std::string name = source.toUtf8 ? source.toUtf8(sjisName) : sjisName;
        if (IsUrlWithScheme(name))
            continue;
        ImageFile file = folder.Find(name, !source.toUtf8);
        struct stat there{};
        // fstatat does not follow symbolic links, so a link at that name also counts as held.
        const bool pagesHoldIt = !file.relative.empty()
                                 && ::fstatat(pages.fd(), file.relative.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0;
        // An export skips a name it already holds before checking whether the image exists, so
        // such a name is never reported.
        if (existing == ExistingImages::Keep && pagesHoldIt)
            continue;  // the user's file, or the story's own folder
        if (!file.found()) {
            skipped.push_back({name, file.problem, false, file.reason});
            continue;
        }
        // Holds is given the device and inode, so a file is not copied onto itself.
        if (pages.Holds(file.relative, file.device, file.inode))
            continue;  // the pages go into the story's own folder
        std::string_view type;
        if (folder.Read(file, MaxReadBytes, source.isSvg, bytes, type) != ImageProblem::None) {
            skipped.push_back({name, file.problem, false, file.reason});
            continue;
        }
        // Keep only creates new files, while Replace overwrites older copies.
        const ConfinedFolder::Outcome outcome = existing == ExistingImages::Keep
                                                        ? pages.CreateNew(file.relative, bytes, file.mode)
                                                        : pages.Replace(file.relative, bytes, file.mode);
        // LinkOnTheWay is the only outcome reported as skipped.
        if (outcome == ConfinedFolder::Outcome::LinkOnTheWay)
            skipped.push_back({name, ImageProblem::None, true, {}});
    }
    return skipped;
}

std::string SkippedImageEnglish(const SkippedImage& image)
{
    std::string text = "image " + image.name;
    // This is tested before the problem, because such an image has problem None.
    if (image.linkInPagesFolder)
        return text + ": a folder on its way in the pages' folder is a symbolic link; not copied";
    switch (image.problem) {
    case ImageProblem::None:
    case ImageProblem::Missing: return text + " is not in the story file's folder; not copied";
    case ImageProblem::Outside: return text + " leads outside the story file's folder; not copied";
    case ImageProblem::NotAFile: return text + " is not a regular file; not copied";
    case ImageProblem::NotAnImage: return text + " is no JPEG, GIF, PNG, WebP or SVG image; not copied";
    case ImageProblem::TooLarge: return text + " is too large (over 256 MiB, or 32 MiB for an SVG image); not copied";
    case ImageProblem::Unreadable: return text + " cannot be read: " + image.reason + "; not copied";
    }
    return text;
}

} // namespace qor
