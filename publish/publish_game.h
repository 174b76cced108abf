#pragma once
// Publishing a story as one player file or as a ZIP for web game hosts, for
// the window and the command-line tool alike.
#include <optional>
#include <string>
#include <vector>

#include "generate/player_file.h"

namespace qor {

enum class PublishFormat { PlayerFile, Zip };

// ".html" or ".htm" gives the player file, ".zip" the archive (any case);
// any other name gives nothing.
std::optional<PublishFormat> PublishFormatOf(const std::string& path);

// Story text decoded with the editor's code page 932 rules.
DecodedText DecodeStoryText(std::string_view sjis);

// Builds the player file and writes it, or the archive holding it, to `path`
// atomically: a failed write leaves what was there. Images are read from the
// folder of the story file at `storyPath` ("" for a story never saved). Throws
// FileError, before writing, when `path` is the story file itself (under any
// name) or the file would be too large.
std::vector<PlayerWarning> PublishGame(const Story& story, const PlayerOptions& options, const std::string& storyPath,
                                       const std::string& path, PublishFormat format);

// "page 3: image door.jpg is not in the story's folder; it stays a reference"
std::string PlayerWarningEnglish(const PlayerWarning& warning);

} // namespace qor
