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
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    unsigned mode = 0;  // its permission bits
    std::string reason;  // the system's reason, for Unreadable
    bool found() const { return problem == ImageProblem::None; }
};

// The story's folder, opened once.
class ImageFolder {
public:
    // "" (a story never saved) finds nothing.
    explicit ImageFolder(const std::string& storyFolder);
    ~ImageFolder();
    ImageFolder(const ImageFolder&) = delete;
    ImageFolder& operator=(const ImageFolder&) = delete;

    // No folder to look in: a story never saved (or a folder that is gone).
    bool empty() const { return fd_ < 0 && folderError_.empty(); }

    // The file a reference names. `address` is the reference as the page holds
    // it: UTF-8, or still Shift_JIS bytes (a 0x5C trail byte is no backslash).
    // An address with a scheme names no file here (Missing): callers tell
    // those apart with IsUrlWithScheme.
    ImageFile Find(std::string_view address, bool stillSjis) const;

    // Reads a found file, walking to it again from the folder's handle, only
    // while it is still the file Find found, from the one handle whose type
    // was checked, counting up to maxBytes (TooLarge beyond, however large
    // it said it was); tells its media type ("image/png") by its name and
    // bytes. `file.size` and `file.mode` become those of what was read.
    ImageProblem Read(ImageFile& file, std::uint64_t maxBytes, const SvgCheck& isSvg, std::string& bytes,
                      std::string_view& mediaType) const;

private:
    struct Walked;
    // To the file at `relative`, opened for reading when `open` (else only its type and status).
    Walked Walk(const std::string& relative, bool open) const;

    int fd_ = -1;
    std::string realFolder_;   // for a link that names a place in the folder by its absolute path
    std::string folderError_;  // why the folder cannot be opened (a path too long, no permission)
};

// No .svg file larger than this is taken for an image: checking that it is
// XML costs memory in proportion to it.
inline constexpr std::uint64_t MaxSvgBytes = std::uint64_t{32} << 20;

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
