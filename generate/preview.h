#pragma once
// Preview: rebuild the game pages in the Temp folder and open its index page.
#include <string>

#include "generate/game_pages.h"

namespace qor {

// Opens a written page in the user's browser; the window passes the desktop's
// opener, tests a recorder.
class DocumentOpener {
public:
    virtual ~DocumentOpener() = default;
    virtual void Open(const std::string& path) = 0;
};

// "<program folder>/Temp", or "<appDataFolder>/Temp" when the program's folder
// cannot be written (an installed program in a system folder). Finding out
// tries to create the program's Temp folder and a probe file in it.
std::string PreviewFolder(const std::string& programFolder, const std::string& appDataFolder);

// Deletes the files (not folders) of `folder` whose name holds ".htm",
// case-sensitively; a file that cannot be deleted stays, silently.
void RemoveOldPages(const std::string& folder);

// Creates the folder, deletes its files whose name holds ".htm", writes
// index.htm and the story pages, then opens index.htm. Returns its path.
// Throws FileError; on a failure nothing later is written and nothing opened.
std::string WritePreview(const Story& story, LinkStyle style, const std::string& tempFolder,
                         DocumentOpener& opener);

} // namespace qor
