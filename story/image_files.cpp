#include "story/image_files.h"

#include <algorithm>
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

// What a walk to a name found: a regular file (open for reading when asked), or why not.
struct ImageFolder::Walked {
    ImageProblem problem = ImageProblem::Missing;
    int error = 0;  // for Unreadable
    int fd = -1;    // the file, opened for reading
    struct stat st{};
};

namespace {

// The folders a walk stands in, innermost last. The first is the story's
// folder, whose handle belongs to the ImageFolder.
class FolderStack {
public:
    explicit FolderStack(int root) : fds_{root} {}
    ~FolderStack()
    {
        while (fds_.size() > 1)
            Up();
    }
    FolderStack(const FolderStack&) = delete;
    FolderStack& operator=(const FolderStack&) = delete;

    int Current() const { return fds_.back(); }
    bool AtRoot() const { return fds_.size() == 1; }
    void Down(int fd) { fds_.push_back(fd); }
    void Up()
    {
        ::close(fds_.back());
        fds_.pop_back();
    }
    void ToRoot()
    {
        while (!AtRoot())
            Up();
    }

private:
    std::vector<int> fds_;
};

// The parts of a name, "." and empty ones left out, to be taken from the back.
void PushParts(std::string_view name, std::vector<std::string>& pending)
{
    std::vector<std::string> parts;
    while (!name.empty()) {
        const std::size_t slash = name.find('/');
        const std::string_view part = name.substr(0, slash);
        name = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
        if (!part.empty() && part != ".")
            parts.emplace_back(part);
    }
    pending.insert(pending.end(), parts.rbegin(), parts.rend());
}

// The text of the symbolic link at `fd` (opened with O_PATH | O_NOFOLLOW).
bool ReadLink(int fd, std::string& target)
{
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = ::readlinkat(fd, "", buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            target = std::move(buffer);
            return true;
        }
        if (buffer.size() >= PATH_MAX)
            return false;
        buffer.resize(buffer.size() * 2);
    }
}

// As many links as the system follows in one name.
constexpr int MaxLinks = 40;

} // namespace

ImageFolder::ImageFolder(const std::string& storyFolder)
{
    if (storyFolder.empty())
        return;
    // The folder's own path may go through links: it is the one the story is in.
    fd_ = ::open(storyFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        if (errno != ENOENT)
            folderError_ = std::strerror(errno);
        return;
    }
    realFolder_ = RealPath(storyFolder);
}

ImageFolder::~ImageFolder()
{
    if (fd_ >= 0)
        ::close(fd_);
}

ImageFolder::Walked ImageFolder::Walk(const std::string& relative, bool open) const
{
    Walked walked;
    FolderStack folders(fd_);
    std::vector<std::string> pending;
    PushParts(relative, pending);
    int links = 0;
    while (!pending.empty()) {
        const std::string part = std::move(pending.back());
        pending.pop_back();
        if (part == "..") {
            // Only a link's text gets here: the reference itself has none left.
            if (folders.AtRoot()) {
                walked.problem = ImageProblem::Outside;
                return walked;
            }
            folders.Up();
            continue;
        }
        // O_PATH opens the thing at the name itself, whatever it is, without
        // reading it: its type is then checked on this very handle.
        const int fd = ::openat(folders.Current(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT || errno == ENOTDIR) {
                walked.problem = ImageProblem::Missing;
            } else {
                walked.problem = ImageProblem::Unreadable;
                walked.error = errno;
            }
            return walked;
        }
        struct stat st{};
        if (::fstat(fd, &st) != 0) {
            walked.problem = ImageProblem::Unreadable;
            walked.error = errno;
            ::close(fd);
            return walked;
        }
        if (S_ISLNK(st.st_mode)) {
            std::string target;
            const bool read = ReadLink(fd, target);
            const int error = errno;
            ::close(fd);
            if (!read || ++links > MaxLinks) {
                walked.problem = ImageProblem::Unreadable;
                walked.error = read ? ELOOP : error;
                return walked;
            }
            if (target.starts_with('/')) {
                // An absolute link counts only when it names a place in the folder.
                const std::string& root = realFolder_;
                const bool inside = !root.empty()
                                    && (target == root || (root == "/" || target.starts_with(root + "/")));
                if (!inside) {
                    walked.problem = ImageProblem::Outside;
                    return walked;
                }
                target.erase(0, root == "/" ? 1 : root.size());
                folders.ToRoot();
            }
            PushParts(target, pending);
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            if (pending.empty()) {
                ::close(fd);
                walked.problem = ImageProblem::NotAFile;
                return walked;
            }
            folders.Down(fd);
            continue;
        }
        ::close(fd);
        if (!pending.empty()) {
            walked.problem = ImageProblem::Missing;  // a file where a folder should be
            return walked;
        }
        if (!S_ISREG(st.st_mode)) {
            walked.problem = ImageProblem::NotAFile;
            return walked;
        }
        if (!open) {
            walked.problem = ImageProblem::None;
            walked.st = st;
            return walked;
        }
        // Opened for reading by its name in the folder just checked; it must
        // still be the file whose type was checked.
        const int file = ::openat(folders.Current(), part.c_str(),
                                  O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (file < 0) {
            walked.problem = errno == ELOOP ? ImageProblem::NotAFile : ImageProblem::Unreadable;
            walked.error = errno;
            return walked;
        }
        if (::fstat(file, &walked.st) != 0 || !S_ISREG(walked.st.st_mode) || walked.st.st_dev != st.st_dev
            || walked.st.st_ino != st.st_ino) {
            ::close(file);
            walked.problem = ImageProblem::NotAFile;
            return walked;
        }
        walked.problem = ImageProblem::None;
        walked.fd = file;
        return walked;
    }
    walked.problem = ImageProblem::NotAFile;  // the folder itself
    return walked;
}

ImageFile ImageFolder::Find(std::string_view address, bool stillSjis) const
{
    ImageFile file;
    if (!folderError_.empty()) {
        file.problem = ImageProblem::Unreadable;
        file.reason = folderError_;
        return file;
    }
    if (fd_ < 0 || IsUrlWithScheme(address))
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
    const Walked walked = Walk(file.relative, false);
    file.problem = walked.problem;
    if (walked.problem == ImageProblem::Unreadable)
        file.reason = std::strerror(walked.error);
    if (!file.found())
        return file;
    file.device = walked.st.st_dev;
    file.inode = walked.st.st_ino;
    file.size = static_cast<std::uint64_t>(walked.st.st_size);
    file.mode = walked.st.st_mode & 07777;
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
    const Walked walked = Walk(file.relative, true);
    if (walked.fd < 0)
        return fail(walked.problem, walked.problem == ImageProblem::Unreadable ? walked.error : 0);
    const int fd = walked.fd;
    if (walked.st.st_dev != file.device || walked.st.st_ino != file.inode) {
        ::close(fd);
        return fail(ImageProblem::NotAFile);  // another file came to the name since it was found
    }
    if (HasSvgExtension(file.relative))
        maxBytes = std::min(maxBytes, MaxSvgBytes);
    // Read as it comes, whatever size it said it had: a file that grows is
    // stopped at the limit, not read to its new end.
    const std::uint64_t said = static_cast<std::uint64_t>(walked.st.st_size);
    bytes.resize(static_cast<std::size_t>(std::min(said, maxBytes) + 1));
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > maxBytes)
                break;
            bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(maxBytes + 1, filled * 2 + 4096)));
        }
        const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            bytes.clear();
            return fail(ImageProblem::Unreadable, error);
        }
        if (n == 0)
            break;
        filled += static_cast<std::size_t>(n);
    }
    ::close(fd);
    file.size = filled;
    file.mode = walked.st.st_mode & 07777;
    if (filled > maxBytes) {
        bytes.clear();
        return fail(ImageProblem::TooLarge);
    }
    bytes.resize(filled);
    mediaType = ImageMediaTypeOf(file.relative, bytes, isSvg);
    if (mediaType.empty())
        return fail(ImageProblem::NotAnImage);
    return ImageProblem::None;
}

} // namespace qor
