#pragma once
// The images a story's pages show, brought beside the pages: the preview and
// the export write the pages into another folder than the story file's.
#include <string>
#include <vector>

#include "story/confined_folder.h"
#include "story/image_files.h"
#include "story/story.h"
#include "story/story_check.h"

namespace qor {

// Where the images come from: the folder of the story file ("" for a story
// never saved, which has no images to copy), the converter of Shift_JIS
// names to the UTF-8 names of the files (none: the bytes as they are), and
// the SVG parser (none: no .svg file is an image).
struct ImageSource {
    std::string storyFolder;
    SjisToUtf8 toUtf8;
    SvgCheck isSvg;
    // The story file's permission bits: a page made from a private story is private too.
    unsigned storyModes = 07777;
};

// The folder of the story file at `storyPath` as an absolute path, or "" when
// there is no such file (a story never saved).
std::string StoryFolderOf(const std::string& storyPath);

// The permission bits of the story file at `storyPath`; all of them when
// there is no such file (a story never saved takes nothing from a file).
unsigned StoryFileModes(const std::string& storyPath);

enum class ExistingImages {
    Replace,  // the preview's own folder: the images as they are now
    Keep,     // an export folder: a file already there is the user's
};

// An image the pages show that was not copied, and why.
struct SkippedImage {
    std::string name;  // UTF-8, as the pages name it
    ImageProblem problem = ImageProblem::Missing;
    // Found and read, but a folder on its way in the pages' folder is a
    // symbolic link, which is never written through.
    bool linkInPagesFolder = false;
    std::string reason;  // the system's, for ImageProblem::Unreadable
};

// Copies every image the pages show from the story's folder into the pages'
// folder, at the same relative name (creating its folders), with fresh
// permissions that are never more open than the image's own. Only images inside the story's folder are copied (see
// ImageFolder); addresses with a scheme are left alone. Returns the images
// not copied, except those an export folder already holds. Throws FileError
// when a copy cannot be written.
std::vector<SkippedImage> CopyStoryImages(const Story& story, const ImageSource& source, ConfinedFolder& pages,
                                          ExistingImages existing);

// "image gone.jpg is not in the story's folder; not copied"
std::string SkippedImageEnglish(const SkippedImage& image);

} // namespace qor
