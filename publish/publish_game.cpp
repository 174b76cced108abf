/*
 * Picks the published form from a path's extension, publishes a story and words the build's
 * warnings in English. PublishGame first refuses a target that is the story file itself. It then
 * builds the player file, with DecodeStoryText as the decoder for story text, and writes the HTML
 * or a ZIP holding it. The new file's permission bits come from the story file and its images. A
 * libzip failure becomes a FileError naming the path, unless the library could not be loaded.
 */
#include "publish/publish_game.h"

#include <algorithm>
#include <stdexcept>

#include "encoding/shown_text.h"
#include "encoding/sjis_codec.h"
#include "generate/story_images.h"
#include "platform/file_reading.h"
#include "platform/file_writing.h"
#include "platform/loaded_library.h"
#include "publish/player_zip.h"
#include "publish/svg_document.h"
#include "story/story_file.h"

namespace qor {

std::optional<PublishFormat> PublishFormatOf(const std::string& path)
{
    // The last dot or slash decides: "dir.v2/game" ends at a slash and gives nothing, "Game.HTML"
    // gives "HTML", lowered to "html", and "game." gives an empty extension, which matches
    // nothing.
    const std::size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.')
        return std::nullopt;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "html" || extension == "htm")
        return PublishFormat::PlayerFile;
    if (extension == "zip")
        return PublishFormat::Zip;
    return std::nullopt;
}

DecodedText DecodeStoryText(std::string_view sjis)
{
    DecodedText text;
    // Hands the decoder text.undecodable to fill next to the UTF-8 text.
    text.utf8 = DecodeSjisShownToUtf8(sjis, &text.undecodable);
    return text;
}

std::vector<PlayerWarning> PublishGame(const Story& story, const PlayerOptions& options, const std::string& storyPath,
                                       const std::string& path, PublishFormat format)
{
    // Checked before anything is built, so nothing is written; a story never saved ("") has no
    // file to clash with.
    if (!storyPath.empty() && IsSameFile(storyPath, path))
        throw WouldReplaceStory(path);
    PlayerFile file = BuildPlayerFile(story, options, PlayerImages{StoryFolderOf(storyPath), IsSvgDocument},
                                      DecodeStoryText);
    // A new game is no more open than the story and the images it holds.
    WriteOptions written = UserFile;
    // Worked: story 0755 and images 0640 give 0666 & 0755 & 0640 = 0640; the 0666 also keeps
    // execute bits off.
    written.newFileModes = 0666 & StoryFileModes(storyPath) & file.imageModes;
    if (format == PublishFormat::PlayerFile) {
        WriteFile(path, file.html, written);
    } else {
        std::string archive;
        try {
            archive = BuildPlayerZip(file.html);
        } catch (const LibraryLoadError&) {
            throw;  // the library and the loader's reason say more than the file's name
        } catch (const std::runtime_error&) {
            throw FileError::CannotCreate(path);
        }
        WriteFile(path, archive, written);
    }
    // The warnings are moved out of the built file and returned to the caller.
    return std::move(file.warnings);
}

std::string PlayerWarningEnglish(const PlayerWarning& warning)
{
    // Page 0 stands for the title: page 3 starts "page 3: ", page 0 starts "title: ".
    std::string text = warning.page == 0 ? std::string("title") : "page " + std::to_string(warning.page);
    text += ": ";
    switch (warning.type) {
    case PlayerWarningType::MissingImage:
        text += "image " + warning.subject + " is not in the story's folder; it stays a reference that will not show";
        break;
    case PlayerWarningType::NotAnImage:
        text += "image " + warning.subject
                + " is no JPEG, GIF, PNG, WebP or SVG image (or is over 32 MiB); it stays a reference";
        break;
    case PlayerWarningType::ExternalImage:
        text += "image " + warning.subject + " is an address outside the file; the game does not load it";
        break;
    case PlayerWarningType::OutsideImage:
        text += "image " + warning.subject + " leads outside the story's folder and is not read; it stays a reference";
        break;
    case PlayerWarningType::UnreadableImage:
        text += "image " + warning.subject + " cannot be read; it stays a reference";
        break;
    case PlayerWarningType::UndecodableText:
        text += "the " + warning.subject + " has bytes that are no Shift_JIS character; they show as U+FFFD";
        break;
    case PlayerWarningType::StyleElement:
        text += "the " + warning.subject
                + " has a <style> element, which the game leaves out (it could change the game's own buttons); "
                  "style attributes still work";
        break;
    }
    return text;
}

} // namespace qor
