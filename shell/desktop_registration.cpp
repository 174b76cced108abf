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
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include "shell/desktop_files.h"
#include "shell/shell_icons.h"
#include "story/file_io.h"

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
        ReplaceFileAtomically(path, bytes);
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

// The five entries on the freedesktop desktop. Each step writes these files:
//   1 ".qor" -> type key:   mime/packages/qormaker-qor.xml (the glob *.qor for the type)
//   2 description:          the same package, now with the comment
//   3 DefaultIcon:          both icons in the user's hicolor theme, the package with the icon
//   4 NeverShowExt:         the record only (a file manager has no such setting)
//   5 open command:         the desktop entry, and it as the type's default in mimeapps.list
// and after each step the record <data>/<type key>/registration lists the steps
// done so far. The package is named after the extension, not the type key, so
// that a renamed program takes the glob over instead of competing for it, as
// the ".qor" key is overwritten.
class DesktopEntryWriter : public FileTypeEntryWriter {
public:
    DesktopEntryWriter(FileType type, DesktopFolders folders, CacheRefresh refresh)
        : type_(std::move(type)), folders_(std::move(folders)), refresh_(refresh)
    {}

    bool WriteEntry(int step, const RegistryEntry& entry) override
    {
        bool ok = true;
        switch (step) {
        case ExtensionStep:
            package_.extension = entry.key;
            package_.mimeType = MimeTypeName(entry.data);
            ok = WritePackage();
            break;
        case DescriptionStep:
            package_.comment = entry.data;
            ok = WritePackage();
            break;
        case IconStep:
            package_.iconName = MimeIconName(package_.mimeType);
            ok = WriteIcons() && WritePackage();
            break;
        case NeverShowExtStep:
            break;
        case OpenCommandStep:
            ok = WriteDesktopEntry() && SetDefaultApplication();
            break;
        default:
            ok = false;
        }
        if (!ok)
            return false;
        written_.push_back(entry);
        return PutFile(folders_.dataHome + "/" + type_.typeKey + "/registration",
                       RegistrationRecordText(written_));
    }

    void NotifyAssociationsChanged() override
    {
        RunIfPresent("update-mime-database", folders_.dataHome + "/mime", refresh_);
        RunIfPresent("update-desktop-database", folders_.dataHome + "/applications", refresh_);
    }

private:
    bool WritePackage()
    {
        std::string name = package_.extension;
        if (!name.empty() && name.front() == '.')
            name.erase(0, 1);
        return PutFile(folders_.dataHome + "/mime/packages/qormaker-" + name + ".xml",
                       MimePackageXml(package_));
    }

    bool WriteIcons()
    {
        const std::string theme = folders_.dataHome + "/icons/hicolor/scalable/";
        std::string storyIcon, programIcon;
        return ResourceBytes(StoryFileIconResource, storyIcon)
               && ResourceBytes(ProgramIconResource, programIcon)
               && PutFile(theme + "mimetypes/" + package_.iconName + ".svg", storyIcon)
               && PutFile(theme + "apps/" + ProgramIconName(type_.programPath) + ".svg", programIcon);
    }

    bool WriteDesktopEntry()
    {
        return PutFile(folders_.dataHome + "/applications/" + DesktopEntryId(type_.typeKey),
                       DesktopEntryText(type_.programPath, ProgramIconName(type_.programPath),
                                        package_.mimeType));
    }

    bool SetDefaultApplication()
    {
        const std::string path = folders_.configHome + "/mimeapps.list";
        std::string text;
        std::error_code ec;
        if (fs::exists(path, ec) && !ReadWholeFile(path, text))
            return false;
        return ReplaceSharedFile(path, WithDefaultApplication(text, package_.mimeType, DesktopEntryId(type_.typeKey)));
    }

    FileType type_;
    DesktopFolders folders_;
    CacheRefresh refresh_;
    MimePackage package_;
    std::vector<RegistryEntry> written_;
};

class DesktopRegistrar : public FileTypeRegistrar {
public:
    DesktopRegistrar(std::string programPath, CacheRefresh refresh)
        : programPath_(std::move(programPath)), refresh_(refresh)
    {}

    void RegisterFileType(const std::string& extension) override
    {
        // The folders are looked up at each call, so the session's current ones count.
        const FileType type = DescribeFileType(extension, programPath_);
        DesktopEntryWriter writer(type, UserDesktopFolders(), refresh_);
        WriteFileTypeEntries(FileTypeEntries(type), writer);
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
