#pragma once
// Preview: rebuild the game pages in the Temp folder, with the story's images.
#include <string>

#include "generate/game_pages.h"
#include "generate/story_images.h"

namespace qor {

// "<program folder>/Temp" for a program run from where it was built, or
// "<cacheFolder>/preview" for an installed program (a bin/ folder beside
// share/qor-maker), which never writes into its own folder, and when the
// program's folder cannot be written. Finding out tries to create the
// program's Temp folder and a probe file in it.
std::string PreviewFolder(const std::string& programFolder, const std::string& cacheFolder);

// A program folder that is a bin/ folder of an installation: its share/qor-maker is beside it.
bool IsInstalledProgramFolder(const std::string& programFolder);

// Deletes the files (not folders) of `folder` whose name holds ".htm",
// case-sensitively; a file that cannot be deleted stays, silently.
void RemoveOldPages(const std::string& folder);

// Creates the folder, deletes its files whose name holds ".htm", writes
// index.htm and the story pages and copies the images the pages show from
// the story's folder (replacing older copies). Returns the path of index.htm
// for the caller to open. Throws FileError; on a failure nothing later is written.
std::string WritePreview(const Story& story, LinkStyle style, const std::string& tempFolder,
                         const ImageSource& images = {});

} // namespace qor
