#pragma once
// The player file: the whole game as one self-contained UTF-8 HTML5 page that
// plays in the same browser tab, with every image embedded as a data: URI.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generate/game_pages.h"
#include "story/image_files.h"
#include "story/language.h"

namespace qor {

// Shift_JIS bytes as UTF-8; `undecodable` says that some bytes did not decode
// and were replaced by U+FFFD. The core has no code-page tables: callers pass
// the editor's converter.
struct DecodedText {
    std::string utf8;
    bool undecodable = false;
};
using SjisDecoder = std::function<DecodedText(std::string_view sjis)>;

enum class PlayerWarningType {
    MissingImage,     // no such file beside the story: the reference stays as written
    NotAnImage,       // the file is no JPEG, GIF, PNG, WebP or SVG image, or too large to embed
    ExternalImage,    // an address outside the file, which the player file does not load
    UndecodableText,  // bytes that are no Shift_JIS character, shown as U+FFFD
    OutsideImage,     // a name that leads outside the story's folder, which is never read
    UnreadableImage,  // the system refused to read the file
    StyleElement,     // a <style> element in the text, which the player leaves out (it could hide the game's buttons)
};

struct PlayerWarning {
    int page = 0;              // 1..99; 0 for the title
    PlayerWarningType type = PlayerWarningType::MissingImage;
    std::string subject;       // UTF-8: the image name, or "title", "message", "link N"
};

struct PlayerFile {
    std::string html;  // UTF-8
    std::vector<PlayerWarning> warnings;
    // The permission bits every embedded image has: the file is no more open than its most private image.
    unsigned imageModes = 07777;
};

// Images larger than this are not embedded (reported as NotAnImage).
inline constexpr std::size_t MaxEmbeddedImageBytes = 32 * 1024 * 1024;

// No player file larger than this is built: like a story file beyond what
// the reader takes, it would be a mistake (and hard to open in a browser).
inline constexpr std::uint64_t MaxPlayerFileBytes = std::uint64_t{256} << 20;

// Japanese when the story's title, messages or link texts hold a Japanese
// (double-byte or half-width kana) character, else English.
Language LanguageOfStory(const Story& story);

// How the game plays beyond the story itself.
struct PlayerOptions {
    LinkStyle style = LinkStyle::Vertical;
    // The links of a page in slot order; by default they are shuffled each
    // time the page is shown, as the classic pages shuffle them.
    bool keepLinkOrder = false;
    // The author's preview: a link to a page without content ends on
    // "このページはまだありません" rather than the players' "おわり".
    bool forAuthor = false;
    // The language of the game's own words (buttons, countdown, endings);
    // none: LanguageOfStory().
    std::optional<Language> language = std::nullopt;
    // The largest file to build; the programs keep the default.
    std::uint64_t maxFileBytes = MaxPlayerFileBytes;
};

// Where images come from: the story's folder ("" for a story never saved,
// which finds none) and the SVG parser (none: no .svg is an image).
struct PlayerImages {
    std::string storyFolder;
    SvgCheck isSvg;
};

// Builds the player file. Images are read from the story's folder the way a
// page there would find them, only inside that folder, each file embedded
// once however many names show it. Throws FileError, before building the
// file, when it would be larger than MaxPlayerFileBytes, and while building
// it when images grown since then would take it past that size (each is
// read once, counted as it comes).
PlayerFile BuildPlayerFile(const Story& story, const PlayerOptions& options, const PlayerImages& images,
                           const SjisDecoder& decode);

// Text as a JSON string literal that can stand inside an HTML <script>
// element: "<", ">", "&", U+2028 and U+2029 are written as \u escapes.
std::string JsonStringForScript(std::string_view utf8);

std::string Base64(std::string_view bytes);
void AppendBase64(std::string& out, std::string_view bytes);

} // namespace qor
