#pragma once
// The images a story's pages show, brought beside the pages: the preview and
// the export write the pages into another folder than the story file's.
#include <string>
#include <vector>

#include "story/story.h"
#include "story/story_check.h"

namespace qor {

// Where the images come from: the folder of the story file ("" for a story
// never saved, which has no images to copy), and the converter of Shift_JIS
// names to the UTF-8 names of the files (none: the bytes as they are).
struct ImageSource {
    std::string storyFolder;
    SjisToUtf8 toUtf8;
};

// The folder of the story file at `storyPath` as an absolute path, or "" when
// there is no such file (a story never saved).
std::string StoryFolderOf(const std::string& storyPath);

enum class ExistingImages {
    Replace,  // the preview's own folder: the images as they are now
    Keep,     // an export folder: a file already there is the user's
};

// Copies every image the pages show from the story's folder into
// pagesFolder, at the same relative name (creating its folders). Addresses
// with a scheme, absolute names and names that climb out of the folder ("..")
// are read from where they are and not copied. Returns the names (UTF-8) of
// the images that are not beside the story. Throws FileError when a copy
// cannot be written.
std::vector<std::string> CopyStoryImages(const Story& story, const ImageSource& source,
                                         const std::string& pagesFolder, ExistingImages existing);

} // namespace qor
