#pragma once
// The files that a story's image references name. A reference is read as a
// browser reads a relative address of a page beside the story file; the file
// it names counts only when it is a regular file whose real path lies inside
// the story's real folder, and it is an image only when its name and its bytes
// agree on the type. One rule for the story check, the preview, the export and
// the player file, so none of them reads a file outside the story's folder.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qor {

enum class ImageProblem {
    None,        // a regular file inside the story's folder (and, once read, an image)
    Missing,     // nothing of that name
    Outside,     // absolute, above the folder, or a symbolic link on the way leads out of it
    NotAFile,    // a folder, device, pipe or socket
    NotAnImage,  // the extension and the bytes are not one of JPEG, GIF, PNG, WebP, SVG
    TooLarge,    // larger than the reader takes
    Unreadable,  // the system refused to read it (the reason is kept)
};

// Whether the bytes are a well-formed SVG document. The core has no XML
// parser: the callers that have one pass it. Without it no .svg is an image.
using SvgCheck = std::function<bool(std::string_view bytes)>;

// A reference looked up in the story's folder.
struct ImageFile {
    ImageProblem problem = ImageProblem::Missing;
    std::string relative;  // the name inside the folder, "/" between parts, no "." or ".."
    std::string path;      // the file's real path
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::string reason;  // the system's reason, for Unreadable
    bool found() const { return problem == ImageProblem::None; }
};

// The story's folder, resolved once to its real path.
class ImageFolder {
public:
    // "" (a story never saved) finds nothing.
    explicit ImageFolder(const std::string& storyFolder);

    // No folder to look in: a story never saved (or a folder that is gone).
    bool empty() const { return realFolder_.empty() && folderError_.empty(); }

    // The file a reference names. `address` is the reference as the page holds
    // it: UTF-8, or still Shift_JIS bytes (a 0x5C trail byte is no backslash).
    // An address with a scheme names no file here (Missing): callers tell
    // those apart with IsUrlWithScheme.
    ImageFile Find(std::string_view address, bool stillSjis) const;

    // Reads a found file, never through a link at its real path and only
    // while it is still the file Find found, up to maxBytes (TooLarge
    // beyond), and tells its media type ("image/png") by its name and bytes.
    ImageProblem Read(ImageFile& file, std::uint64_t maxBytes, const SvgCheck& isSvg, std::string& bytes,
                      std::string_view& mediaType) const;

private:
    std::string realFolder_;
    std::string folderError_;  // why the folder's real path is not known (a path too long)
};

// "image/jpeg", "image/gif", "image/png", "image/webp" or "image/svg+xml" when
// the file's extension names one of those types and its bytes are of it (a
// raster name takes any raster type's bytes, as browsers do); "" otherwise.
std::string_view ImageMediaTypeOf(std::string_view name, std::string_view bytes, const SvgCheck& isSvg);

// Whether the name's extension is ".svg" (any case): its type needs the SVG parser.
bool HasSvgExtension(std::string_view name);

// Whether the name's extension (any case) is one an image is taken by:
// .jpg, .jpeg, .jpe, .jfif, .gif, .png, .webp or .svg.
bool HasImageExtension(std::string_view name);

} // namespace qor
