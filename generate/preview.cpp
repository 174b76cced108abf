#include "generate/preview.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "story/file_io.h"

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

void RemoveOldPages(const std::string& folder)
{
    // Names first, deletions after: the listing is not disturbed by its own removals.
    std::vector<fs::path> doomed;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeEc;
        if (it->is_directory(typeEc))
            continue;
        if (it->path().filename().string().find(".htm") != std::string::npos)
            doomed.push_back(it->path());
    }
    for (const fs::path& file : doomed) {
        std::error_code removeEc;
        fs::remove(file, removeEc);
    }
}

std::string WritePreview(const Story& story, LinkStyle style, const std::string& tempFolder,
                         const ImageSource& images)
{
    // A folder that cannot be made shows up as the error for its index.htm.
    std::error_code ec;
    fs::create_directories(tempFolder, ec);
    RemoveOldPages(tempFolder);
    RemoveStaleSaveFiles(tempFolder);
    const std::string indexPath = PathInFolder(tempFolder, IndexFileName);
    WritePageFile(indexPath, BuildIndexPage(story));
    WriteStoryPages(tempFolder, story, style);
    CopyStoryImages(story, images, tempFolder, ExistingImages::Replace);
    return indexPath;
}

} // namespace qor
