#include "generate/preview.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "platform/file_writing.h"

namespace qor {

namespace fs = std::filesystem;

namespace {

constexpr const char* TempFolderName = "Temp";
constexpr const char* IndexFileName = "index.htm";

// Root ignores permissions, so only an actual create-and-delete tells whether we may write.
bool CanWriteInto(const std::string& folder)
{
    std::error_code ec;
    fs::create_directory(folder, ec);
    std::string probe = PathInFolder(folder, ".qor-probe-XXXXXX");
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

} // namespace

bool IsInstalledProgramFolder(const std::string& programFolder)
{
    const fs::path folder = fs::path(programFolder).lexically_normal();
    const fs::path bin = folder.has_filename() ? folder : folder.parent_path();
    std::error_code ec;
    return bin.filename() == "bin" && fs::is_directory(bin.parent_path() / "share" / "qor-maker", ec);
}

std::string PreviewFolder(const std::string& programFolder, const std::string& cacheFolder)
{
    const std::string cached = PathInFolder(cacheFolder, "preview");
    if (IsInstalledProgramFolder(programFolder))
        return cached;
    const std::string beside = PathInFolder(programFolder, TempFolderName);
    if (CanWriteInto(beside))
        return beside;
    return cached;
}

namespace {

// Names first, deletions after: the listing is not disturbed by its own removals.
void RemoveOldPagesIn(const ConfinedFolder& folder)
{
    for (const std::string& name : folder.Names()) {
        struct stat st{};
        if (name.find(".htm") != std::string::npos
            && ::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
            ::unlinkat(folder.fd(), name.c_str(), 0);
    }
}

} // namespace

void RemoveOldPages(const std::string& folder)
{
    int error = 0;
    if (const std::optional<ConfinedFolder> opened = ConfinedFolder::Open(folder, error))
        RemoveOldPagesIn(*opened);
}

std::string WritePreview(const Story& story, LinkStyle style, const std::string& tempFolder,
                         const ImageSource& images)
{
    // A folder that cannot be made shows up as the error for its index.htm.
    std::error_code ec;
    fs::create_directories(tempFolder, ec);
    const std::string indexPath = PathInFolder(tempFolder, IndexFileName);
    ConfinedFolder folder = OpenPagesFolder(tempFolder, indexPath);
    // The program's own folder: what a private story left there stays private.
    folder.LimitModes(images.storyModes, true);
    RemoveOldPagesIn(folder);
    folder.RemoveStaleSaveFiles();
    WritePageFile(folder, IndexFileName, BuildIndexPage(story));
    WriteStoryPages(folder, story, style);
    CopyStoryImages(story, images, folder, ExistingImages::Replace);
    return indexPath;
}

} // namespace qor
