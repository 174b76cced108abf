#include "story/image_files.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "story/story_check.h"

namespace qor {

namespace {

// The real path of an existing file or folder, or "" with errno set.
std::string RealPath(const std::string& path)
{
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return {};
    std::string out(real);
    std::free(real);
    return out;
}

// The decoded address with "." and ".." taken away as a browser resolves
// them; false when it is absolute or climbs above the folder.
bool RelativeInside(const std::string& decoded, std::string& relative)
{
    if (decoded.starts_with('/'))
        return false;
    std::vector<std::string_view> parts;
    std::string_view rest(decoded);
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (parts.empty())
                return false;
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    relative.clear();
    for (const std::string_view part : parts) {
        if (!relative.empty())
            relative += '/';
        relative += part;
    }
    return true;
}

bool StartsWith(std::string_view bytes, std::string_view prefix)
{
    return bytes.substr(0, prefix.size()) == prefix;
}

// The raster type the bytes start like, or "".
std::string_view RasterTypeOf(std::string_view bytes)
{
    if (StartsWith(bytes, "\xFF\xD8\xFF"))
        return "image/jpeg";
    if (StartsWith(bytes, "GIF87a") || StartsWith(bytes, "GIF89a"))
        return "image/gif";
    if (StartsWith(bytes, "\x89PNG\r\n\x1A\n"))
        return "image/png";
    if (bytes.size() >= 12 && StartsWith(bytes, "RIFF") && bytes.substr(8, 4) == "WEBP")
        return "image/webp";
    return {};
}

// The extension after the last "." of the last part, in lower case.
std::string ExtensionOf(std::string_view name)
{
    const std::size_t slash = name.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const std::size_t dot = last.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    std::string extension(last.substr(dot + 1));
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}

bool HasRasterExtension(std::string_view name)
{
    static constexpr std::string_view raster[] = {"jpg", "jpeg", "jpe", "jfif", "gif", "png", "webp"};
    const std::string extension = ExtensionOf(name);
    for (const std::string_view known : raster) {
        if (extension == known)
            return true;
    }
    return false;
}

} // namespace

bool HasSvgExtension(std::string_view name)
{
    return ExtensionOf(name) == "svg";
}

bool HasImageExtension(std::string_view name)
{
    return HasRasterExtension(name) || HasSvgExtension(name);
}

std::string_view ImageMediaTypeOf(std::string_view name, std::string_view bytes, const SvgCheck& isSvg)
{
    if (HasRasterExtension(name))
        return RasterTypeOf(bytes);
    if (HasSvgExtension(name) && isSvg && isSvg(bytes))
        return "image/svg+xml";
    return {};
}

ImageFolder::ImageFolder(const std::string& storyFolder)
{
    if (storyFolder.empty())
        return;
    realFolder_ = RealPath(storyFolder);
    if (realFolder_.empty() && errno != ENOENT)
        folderError_ = std::strerror(errno);
}

ImageFile ImageFolder::Find(std::string_view address, bool stillSjis) const
{
    ImageFile file;
    if (!folderError_.empty()) {
        file.problem = ImageProblem::Unreadable;
        file.reason = folderError_;
        return file;
    }
    if (realFolder_.empty() || IsUrlWithScheme(address))
        return file;
    const std::string decoded = ImageFileName(address, stillSjis);
    if (!RelativeInside(decoded, file.relative)) {
        file.problem = ImageProblem::Outside;
        return file;
    }
    if (file.relative.empty()) {
        file.problem = ImageProblem::NotAFile;  // the folder itself
        return file;
    }
    const std::string real = RealPath(realFolder_ + "/" + file.relative);
    if (real.empty()) {
        if (errno == ENOENT || errno == ENOTDIR) {
            file.problem = ImageProblem::Missing;
        } else {
            file.problem = ImageProblem::Unreadable;
            file.reason = std::strerror(errno);
        }
        return file;
    }
    // A link inside the folder may lead to another file inside it, never out.
    if (!real.starts_with(realFolder_ + "/") && !(realFolder_ == "/" && real.size() > 1)) {
        file.problem = ImageProblem::Outside;
        return file;
    }
    struct stat st{};
    if (::stat(real.c_str(), &st) != 0) {
        file.problem = ImageProblem::Missing;
        return file;
    }
    if (!S_ISREG(st.st_mode)) {
        file.problem = ImageProblem::NotAFile;
        return file;
    }
    file.problem = ImageProblem::None;
    file.path = real;
    file.device = st.st_dev;
    file.inode = st.st_ino;
    file.size = static_cast<std::uint64_t>(st.st_size);
    return file;
}

ImageProblem ImageFolder::Read(ImageFile& file, std::uint64_t maxBytes, const SvgCheck& isSvg,
                               std::string& bytes, std::string_view& mediaType) const
{
    if (!file.found())
        return file.problem;
    const auto fail = [&file](ImageProblem problem, int error = 0) {
        file.problem = problem;
        if (error != 0)
            file.reason = std::strerror(error);
        return problem;
    };
    // The real path has no link in it; one put there since is not followed.
    const int fd = ::open(file.path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(errno == ELOOP ? ImageProblem::Outside : ImageProblem::Unreadable, errno == ELOOP ? 0 : errno);
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != file.device || st.st_ino != file.inode) {
        ::close(fd);
        return fail(ImageProblem::NotAFile);
    }
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return fail(ImageProblem::TooLarge);
    }
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return fail(ImageProblem::Unreadable, error);
        }
        if (n == 0)
            break;  // it shrank meanwhile: what is there
        filled += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(filled);
    mediaType = ImageMediaTypeOf(file.relative, bytes, isSvg);
    if (mediaType.empty())
        return fail(ImageProblem::NotAnImage);
    return ImageProblem::None;
}

} // namespace qor
