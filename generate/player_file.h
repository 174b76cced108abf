#pragma once
// The player file: the whole game as one self-contained UTF-8 HTML5 page that
// plays in the same browser tab, with every image embedded as a data: URI.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "generate/game_pages.h"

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
};

struct PlayerWarning {
    int page = 0;              // 1..99; 0 for the title
    PlayerWarningType type = PlayerWarningType::MissingImage;
    std::string subject;       // UTF-8: the image name, or "title", "message", "link N"
};

struct PlayerFile {
    std::string html;  // UTF-8
    std::vector<PlayerWarning> warnings;
};

// Images larger than this are not embedded (reported as NotAnImage).
inline constexpr std::size_t MaxEmbeddedImageBytes = 32 * 1024 * 1024;

// Builds the player file. Images are read from `storyFolder` the way a page
// there would find them; with an empty folder (a story never saved) none is found.
PlayerFile BuildPlayerFile(const Story& story, LinkStyle style, const std::string& storyFolder,
                           const SjisDecoder& decode);

// "image/png" etc. for the bytes of an image, or "" when they are none of
// JPEG, GIF, PNG, WebP and SVG.
std::string_view ImageMediaType(std::string_view bytes);

// Text as a JSON string literal that can stand inside an HTML <script>
// element: "<", ">", "&", U+2028 and U+2029 are written as \u escapes.
std::string JsonStringForScript(std::string_view utf8);

std::string Base64(std::string_view bytes);
void AppendBase64(std::string& out, std::string_view bytes);

} // namespace qor
