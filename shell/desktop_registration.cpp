#include "shell/desktop_registration.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include "platform/file_reading.h"
#include "platform/file_writing.h"
#include "shell/desktop_files.h"
#include "shell/shell_icons.h"

namespace qor {

namespace {

namespace fs = std::filesystem;

struct DesktopFolders {
    std::string dataHome;   // $XDG_DATA_HOME, else ~/.local/share
    std::string configHome; // $XDG_CONFIG_HOME, else ~/.config
};

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/";
}

// A relative XDG folder is not valid and is ignored, as the base directory rules say.
std::string XdgFolder(const char* variable, const char* fallbackBelowHome)
{
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return value;
    return HomeFolder() + "/" + fallbackBelowHome;
}

DesktopFolders UserDesktopFolders()
{
    return {XdgFolder("XDG_DATA_HOME", ".local/share"), XdgFolder("XDG_CONFIG_HOME", ".config")};
}

// Creates the file's folder and replaces the file whole: the new bytes go to a
// file beside it that is renamed over it, so a desktop reading meanwhile sees
// the old file or the new one. Not flushed to disk: the next start writes it
// again, and a flush per file made every start slower by a tenth of a second.
bool PutFile(const std::string& path, const std::string& bytes)
{
    std::error_code ec;
    const fs::path target(path);
    fs::create_directories(target.parent_path(), ec);
    if (ec || fs::is_directory(target, ec))
        return false;
    // Named by the process, created with the umask's permissions like any new file.
    const std::string temp =
        (target.parent_path() / ("." + target.filename().string() + "." + std::to_string(::getpid()))).string();
    ::unlink(temp.c_str()); // left over by a crash of an earlier process with this id
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR)
            ok = false;
        else if (n > 0)
            done += static_cast<std::size_t>(n);
    }
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

// The user's own file, shared with every other program: replaced atomically and flushed.
bool ReplaceSharedFile(const std::string& path, const std::string& bytes)
{
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (ec)
        return false;
    try {
        WriteFile(path, bytes, UserFile);
    } catch (const FileError&) {
        return false;
    }
    return true;
}

bool ResourceBytes(const char* resource, std::string& bytes)
{
    QFile file(QString::fromLatin1(resource));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll().toStdString();
    return true;
}

// Runs a cache tool of the desktop when it is installed; what it says is not looked at.
// In the background it runs on its own, so the window does not wait for it.
void RunIfPresent(const char* tool, const std::string& folder, CacheRefresh refresh)
{
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    if (program.isEmpty())
        return;
    QProcess process;
    process.setProgram(program);
    process.setArguments(QStringList{QString::fromStdString(folder)});
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (refresh == CacheRefresh::Background) {
        process.startDetached();
        return;
    }
    process.start();
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(1000);
    }
}

// Whether `path` already holds exactly `bytes`.
bool HoldsBytes(const std::string& path, const std::string& bytes)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) != bytes.size() || ec)
        return false;
    std::string current;
    return ReadWholeFile(path, current) && current == bytes;
}

// One file of the registration with the bytes it must hold.
struct PlannedFile {
    int step;           // the first step whose entry needs it
    std::string path;
    std::string bytes;
    bool shared;        // the user's own file, shared with other programs
    bool unreadable = false; // an existing file that could not be read is never replaced
};

// The five entries on the freedesktop desktop, planned as files in their final
// form, each written by the first step that needs it:
//   1 ".qor" -> type key:   mime/packages/qormaker-qor.xml (the glob *.qor for the type,
//                           with the comment of step 2 and the icon of step 3)
//   2 description:          (in the package)
//   3 DefaultIcon:          both icons in the user's hicolor theme
//   4 NeverShowExt:         the record only (a file manager has no such setting)
//   5 open command:         the desktop entry, and it as the type's default in mimeapps.list
// and the record <data>/<type key>/registration lists the steps done: all five
// after the last one, or those before a step that failed. A file that already
// holds its bytes is not written, so a second start of the same program writes
// nothing and runs no cache tool. The package is named after the extension, not
// the type key, so that a renamed program takes the glob over instead of
// competing for it, as the ".qor" key is overwritten.
class DesktopEntryWriter : public FileTypeEntryWriter {
public:
    DesktopEntryWriter(FileType type, std::vector<RegistryEntry> entries, DesktopFolders folders,
                       CacheRefresh refresh)
        : type_(std::move(type)), entries_(std::move(entries)), folders_(std::move(folders)), refresh_(refresh)
    {}

    bool WriteEntry(int step, const RegistryEntry& entry) override
    {
        if (plan_.empty() && !MakePlan())
            return Fail();
        for (const PlannedFile& file : plan_)
            if (file.step == step && !Put(file))
                return Fail();
        written_.push_back(entry);
        if (written_.size() == entries_.size())
            return Put({step, RecordPath(), RegistrationRecordText(written_), false}) || Fail();
        return true;
    }

    void NotifyAssociationsChanged() override
    {
        // The caches are refreshed when a file they are built from changed, or when they are missing.
        if (mimeChanged_ || !fs::exists(folders_.dataHome + "/mime/mime.cache"))
            RunIfPresent("update-mime-database", folders_.dataHome + "/mime", refresh_);
        if (entryChanged_ || !fs::exists(folders_.dataHome + "/applications/mimeinfo.cache"))
            RunIfPresent("update-desktop-database", folders_.dataHome + "/applications", refresh_);
    }

private:
    std::string RecordPath() const { return folders_.dataHome + "/" + type_.typeKey + "/registration"; }
    std::string PackagePath() const
    {
        std::string name = type_.extension;
        if (!name.empty() && name.front() == '.')
            name.erase(0, 1);
        return folders_.dataHome + "/mime/packages/qormaker-" + name + ".xml";
    }
    std::string DesktopEntryPath() const
    {
        return folders_.dataHome + "/applications/" + DesktopEntryId(type_.typeKey);
    }

    // Computes every file from all five entries; false when a part cannot be read.
    bool MakePlan()
    {
        if (entries_.size() < OpenCommandStep)
            return false;
        MimePackage package;
        package.extension = entries_[ExtensionStep - 1].key;
        package.mimeType = MimeTypeName(entries_[ExtensionStep - 1].data);
        package.comment = entries_[DescriptionStep - 1].data;
        package.iconName = MimeIconName(package.mimeType);

        std::string storyIcon, programIcon;
        if (!ResourceBytes(StoryFileIconResource, storyIcon) || !ResourceBytes(ProgramIconResource, programIcon))
            return false;
        const std::string theme = folders_.dataHome + "/icons/hicolor/scalable/";

        const std::string mimeapps = folders_.configHome + "/mimeapps.list";
        std::string mimeappsText;
        std::error_code ec;
        const bool unreadable = fs::exists(mimeapps, ec) && !ReadWholeFile(mimeapps, mimeappsText);
        const std::string programIconName = ProgramIconName(type_.programPath);
        plan_ = {
            {ExtensionStep, PackagePath(), MimePackageXml(package), false},
            {IconStep, theme + "mimetypes/" + package.iconName + ".svg", storyIcon, false},
            {IconStep, theme + "apps/" + programIconName + ".svg", programIcon, false},
            {OpenCommandStep, DesktopEntryPath(),
             DesktopEntryText(type_.programPath, programIconName, package.mimeType), false},
            {OpenCommandStep, mimeapps,
             WithDefaultApplication(mimeappsText, package.mimeType, DesktopEntryId(type_.typeKey)), true, unreadable},
        };
        return true;
    }

    // Writes the file unless it already holds its bytes.
    bool Put(const PlannedFile& file)
    {
        if (file.unreadable)
            return false;
        if (HoldsBytes(file.path, file.bytes))
            return true;
        if (!(file.shared ? ReplaceSharedFile(file.path, file.bytes) : PutFile(file.path, file.bytes)))
            return false;
        mimeChanged_ = mimeChanged_ || file.path == PackagePath();
        entryChanged_ = entryChanged_ || file.path == DesktopEntryPath();
        return true;
    }

    // The record keeps the steps done before the failed one.
    bool Fail()
    {
        if (!written_.empty())
            Put({0, RecordPath(), RegistrationRecordText(written_), false});
        return false;
    }

    FileType type_;
    std::vector<RegistryEntry> entries_;
    DesktopFolders folders_;
    CacheRefresh refresh_;
    std::vector<PlannedFile> plan_;
    std::vector<RegistryEntry> written_;
    bool mimeChanged_ = false;
    bool entryChanged_ = false;
};

std::vector<fs::path> SystemDataFolders()
{
    const char* value = std::getenv("XDG_DATA_DIRS");
    const std::string list = value && *value ? value : "/usr/local/share/:/usr/share/";
    std::vector<fs::path> folders;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        if (const std::string folder = list.substr(start, end - start); !folder.empty() && folder[0] == '/')
            folders.emplace_back(folder);
        start = end + 1;
    }
    return folders;
}

bool FileContains(const fs::path& path, const std::string& text)
{
    std::string bytes;
    return ReadWholeFile(path.string(), bytes) && bytes.find(text) != std::string::npos;
}

// An installed program, <prefix>/bin/<name>, whose <prefix>/share is one of the
// system's data folders and holds the package's desktop entry for the story type
// and its MIME package: the system already maps the type to the program, and a
// registration per user would only shadow it.
bool SystemMapsFileType(const FileType& type)
{
    std::error_code ec;
    const fs::path program = fs::weakly_canonical(type.programPath, ec);
    if (ec || program.parent_path().filename() != "bin")
        return false;
    const fs::path share = program.parent_path().parent_path() / "share";
    bool listed = false;
    for (const fs::path& folder : SystemDataFolders())
        listed = listed || fs::equivalent(folder, share, ec);
    if (!listed)
        return false;
    const std::string mimeType = MimeTypeName(type.typeKey);
    return FileContains(share / "applications" / (std::string(InstalledDesktopId) + ".desktop"),
                        "\nMimeType=" + mimeType + ";")
           && FileContains(share / "mime/packages" / (std::string(InstalledDesktopId) + ".xml"),
                           "<mime-type type=\"" + mimeType + "\"");
}

class DesktopRegistrar : public FileTypeRegistrar {
public:
    DesktopRegistrar(std::string programPath, CacheRefresh refresh)
        : programPath_(std::move(programPath)), refresh_(refresh)
    {}

    void RegisterFileType(const std::string& extension) override
    {
        // The folders are looked up at each call, so the session's current ones count.
        const FileType type = DescribeFileType(extension, programPath_);
        if (SystemMapsFileType(type))
            return;
        const std::vector<RegistryEntry> entries = FileTypeEntries(type);
        DesktopEntryWriter writer(type, entries, UserDesktopFolders(), refresh_);
        WriteFileTypeEntries(entries, writer);
    }

private:
    std::string programPath_;
    CacheRefresh refresh_;
};

} // namespace

std::unique_ptr<FileTypeRegistrar> MakeDesktopRegistrar(const std::string& programPath, CacheRefresh refresh)
{
    return std::make_unique<DesktopRegistrar>(programPath, refresh);
}

} // namespace qor
