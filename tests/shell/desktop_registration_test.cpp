/*
 * Runs the per-user desktop registrar for real against a temporary XDG data and config home and
 * checks every file it writes. These are the MIME package, the icons, the desktop entry, the
 * mimeapps.list default and a record of five numbered steps. The fixture points XDG_DATA_HOME and
 * XDG_CONFIG_HOME into its own temporary folder, and Register reduces the outcome to an error
 * message or "". Helpers snapshot, age and compare file trees to prove that a repeated run
 * rewrites nothing. Where xdg-mime, gio, desktop-file-validate or update-mime-database are
 * installed, they check the result as the desktop sees it; otherwise those parts are skipped.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shell/desktop_registration.h"
#include "shell/file_type_registration.h"

namespace {

namespace fs = std::filesystem;

// Every blocked-folder case compares Register's message with exactly this text.
const char* const StepOneMessage = "cannot set ''";

// A file that cannot be opened yields no characters, so the result is "", which Record and the
// checks below read as "not written".
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Creates any missing parent folders first. With no bytes it leaves an empty file, which the
// blocked cases use to put a file where a folder is expected.
void MakeFile(const fs::path& path, const std::string& bytes = "")
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every file below `root`, by path relative to it, with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& root)
{
    std::map<std::string, std::string> files;
    // A root that was never created gives an empty map, which lets a test assert that nothing at
    // all was written.
    if (!fs::exists(root))
        return files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files[fs::relative(e.path(), root).string()] = ReadFile(e.path());
    return files;
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // The old value is read before Set overwrites it, and a variable that was unset is restored by
    // unsetting it again.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        Set(value);
    }
    ~ScopedEnv() { Set(old_); }
    // A copy would restore the old value twice, undoing whatever a later ScopedEnv set.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Set(const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // Only the pointer is kept, so the name must outlive the object; every caller here passes a
    // string literal.
    const char* name_;
    std::optional<std::string> old_;
};

// exitCode stays -1 when the tool timed out or did not exit normally. out holds stdout and stderr
// together, trimmed.
struct ToolRun {
    int exitCode = -1;
    std::string out;
};

// Runs a desktop tool with the test's XDG folders and without any desktop
// session: xdg-mime then takes its generic way (shared-mime-info and
// mimeapps.list) instead of asking a desktop that is not there.
std::optional<ToolRun> RunTool(const char* tool, const QStringList& args)
{
    // A tool that is not on PATH gives nullopt, which REQUIRE_TOOL turns into a skipped test
    // rather than a failure.
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    if (program.isEmpty())
        return std::nullopt;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                          "KDE_SESSION_VERSION", "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID",
                          "DBUS_SESSION_BUS_ADDRESS"})
        env.remove(QString::fromLatin1(v));
    QProcess process;
    process.setProcessEnvironment(env);
    // Merged channels put the tool's error text into out, so a failing expectation prints it.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForFinished(60000))
        return ToolRun{-1, "timed out"};
    // A crashed tool reports -1, so it can never pass an exit-code check of 0.
    return ToolRun{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                   QString::fromUtf8(process.readAll()).trimmed().toStdString()};
}

// Without the mimetype program xdg-mime's generic way asks file(1), which
// knows no types of the user's own.
bool CanQueryFileTypes()
{
    return !QStandardPaths::findExecutable(QStringLiteral("mimetype")).isEmpty();
}

// Expands to a bare if statement that skips and returns from the test. It must stand as a
// statement of its own, and the checks before it still count.
#define REQUIRE_FILETYPE_QUERY()                                                                      \
    if (!CanQueryFileTypes())                                                                         \
    GTEST_SKIP() << "mimetype is not installed (Debian package libfile-mimeinfo-perl), so xdg-mime "  \
                    "cannot tell file types; scripts/install-deps.sh installs it"

// tool and package are pasted into the message as adjacent literals, so both must be string
// literals.
#define REQUIRE_TOOL(run, tool, package)                                                              \
    if (!(run))                                                                                       \
    GTEST_SKIP() << tool " is not installed (Debian package " package "); scripts/install-deps.sh installs it"

class DesktopRegistrationTest : public testing::Test {
protected:
    void SetUp() override
    {
        // root_ and the folder paths are set here, not at construction, so that an invalid
        // temporary folder stops the test first.
        ASSERT_TRUE(dir_.isValid());
        root_ = fs::path(dir_.path().toStdString());
        data_ = root_ / "data";
        config_ = root_ / "config";
    }

    // The message of the RegistrationError, or "" when registration succeeded.
    static std::string Register(const std::string& programPath)
    {
        try {
            qor::MakeDesktopRegistrar(programPath)->RegisterFileType(".qor");
        } catch (const qor::RegistrationError& e) {
            return e.what();
        }
        return "";
    }

    // The record lives in a folder named by the type key under the data home. When there is no
    // record the result is "".
    std::string Record(const std::string& typeKey) const { return ReadFile(data_ / typeKey / "registration"); }

    // No blank in it: xdg-mime splits its data folder list at blanks.
    QTemporaryDir dir_{QDir::tempPath() + "/qor-shell-test-XXXXXX"};
    fs::path root_, data_, config_;
    // These members use dir_.path() and so depend on dir_ being declared before them. Their
    // destructors put the caller's variables back after each test.
    ScopedEnv dataHome_{"XDG_DATA_HOME", dir_.path().toStdString() + "/data"};
    ScopedEnv configHome_{"XDG_CONFIG_HOME", dir_.path().toStdString() + "/config"};
};

TEST_F(DesktopRegistrationTest, writesTheFiveStepsToTheirDesktopFiles)
{
    ASSERT_EQ(Register("/opt/qor/qor-maker"), "");

    const std::string package = ReadFile(data_ / "mime/packages/qormaker-qor.xml");
    EXPECT_NE(package.find("<mime-type type=\"application/x-qor-makerfile\">"), std::string::npos);
    EXPECT_NE(package.find("<glob pattern=\"*.qor\"/>"), std::string::npos);
    EXPECT_NE(package.find("<comment>関連づけファイル</comment>"), std::string::npos);
    EXPECT_NE(package.find("<icon name=\"application-x-qor-makerfile\"/>"), std::string::npos);

    EXPECT_NE(ReadFile(data_ / "icons/hicolor/scalable/mimetypes/application-x-qor-makerfile.svg").find("<svg"),
              std::string::npos);
    EXPECT_NE(ReadFile(data_ / "icons/hicolor/scalable/apps/qor-maker.svg").find("<svg"), std::string::npos);

    const std::string entry = ReadFile(data_ / "applications/qor-makerFile.desktop");
    EXPECT_NE(entry.find("\nExec=\"/opt/qor/qor-maker\" %f\n"), std::string::npos);
    EXPECT_NE(entry.find("\nMimeType=application/x-qor-makerfile;\n"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=qor-maker\n"), std::string::npos);
    EXPECT_EQ(ReadFile(config_ / "mimeapps.list"),
              "[Default Applications]\napplication/x-qor-makerfile=qor-makerFile.desktop\n");

    const std::string record = Record("qor-makerFile");
    // Each block is one numbered step with key, value name and data. They mirror the five registry
    // entries, with the icon path suffixed ",1" and the command quoting both the path and "%1".
    for (const char* step : {"[1]\nkey=.qor\nvalue=\ndata=qor-makerFile\n",
                             "[2]\nkey=qor-makerFile\nvalue=\ndata=関連づけファイル\n",
                             "[3]\nkey=qor-makerFile\\DefaultIcon\nvalue=\ndata=/opt/qor/qor-maker,1\n",
                             "[4]\nkey=qor-makerFile\nvalue=NeverShowExt\ndata=\n",
                             "[5]\nkey=qor-makerFile\\shell\\open\\command\nvalue=\ndata=\"/opt/qor/qor-maker\" \"%1\"\n"})
        EXPECT_NE(record.find(step), std::string::npos) << step;

    // the caches were refreshed
    EXPECT_TRUE(fs::exists(data_ / "mime/mime.cache") || !RunTool("update-mime-database", {"--version"}));
}

TEST_F(DesktopRegistrationTest, secondStartLeavesIdenticalFiles)
{
    // A default for another type must survive both runs, with ours appended after it.
    MakeFile(config_ / "mimeapps.list", "[Default Applications]\ntext/html=web.desktop\n");
    ASSERT_EQ(Register("/opt/qor/qor-maker"), "");
    const auto first = Snapshot(root_);
    ASSERT_EQ(Register("/opt/qor/qor-maker"), "");
    EXPECT_EQ(Snapshot(root_), first);
    EXPECT_EQ(ReadFile(config_ / "mimeapps.list"),
              "[Default Applications]\ntext/html=web.desktop\napplication/x-qor-makerfile=qor-makerFile.desktop\n");
}

// Every file below `root` with the time it was last written, after setting that
// time far into the past: a later write shows as a newer time.
std::map<std::string, fs::file_time_type> AgedFiles(const fs::path& root)
{
    // Dates every file a year back, so any write during the next run shows as a newer time.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    std::map<std::string, fs::file_time_type> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) {
            fs::last_write_time(e.path(), old);
            files[fs::relative(e.path(), root).string()] = old;
        }
    return files;
}

std::vector<std::string> WrittenSince(const fs::path& root, const std::map<std::string, fs::file_time_type>& aged)
{
    std::vector<std::string> written;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(e.path(), root).string();
        // A file rewritten with identical bytes still shows here, because its time changes. Files
        // the second run creates are listed too.
        if (e.is_regular_file() && (!aged.contains(name) || fs::last_write_time(e.path()) != aged.at(name)))
            written.push_back(name);
    }
    return written;
}

TEST_F(DesktopRegistrationTest, secondStartOfTheSameProgramWritesNothingAndRunsNoCacheTool)
{
    MakeFile(config_ / "mimeapps.list", "[Default Applications]\ntext/html=web.desktop\n");
    ASSERT_EQ(Register("/opt/qor/qor-maker"), "");
    // The caches below the data folder are aged as well, so a cache tool that wrote them would
    // show up here.
    const auto aged = AgedFiles(root_);
    const auto bytes = Snapshot(root_);
    ASSERT_EQ(Register("/opt/qor/qor-maker"), "");
    EXPECT_EQ(WrittenSince(root_, aged), std::vector<std::string>{});
    EXPECT_EQ(Snapshot(root_), bytes);
}

TEST_F(DesktopRegistrationTest, onlyTheFilesThatDifferAreWrittenAgain)
{
    ASSERT_EQ(Register("/opt/qor/qor-maker"), "");
    const std::string entry = ReadFile(data_ / "applications/qor-makerFile.desktop");
    // Changes the desktop entry's bytes and removes the program icon. Only these two files, and
    // the desktop entry's cache if the system builds one, should be written again.
    MakeFile(data_ / "applications/qor-makerFile.desktop", entry + "X-Changed=true\n");
    fs::remove(data_ / "icons/hicolor/scalable/apps/qor-maker.svg");
    const auto aged = AgedFiles(root_);

    ASSERT_EQ(Register("/opt/qor/qor-maker"), "");
    // Kept sorted to compare with the sorted list. "mimeinfo.cache" sorts before
    // "qor-makerFile.desktop", so inserting it at the front keeps the order.
    std::vector<std::string> expected = {"data/applications/qor-makerFile.desktop",
                                         "data/icons/hicolor/scalable/apps/qor-maker.svg"};
    if (fs::exists(data_ / "applications/mimeinfo.cache")) // the desktop entry's cache is refreshed with it
        expected.insert(expected.begin(), "data/applications/mimeinfo.cache");
    auto written = WrittenSince(root_, aged);
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, expected);
    // The extra line is gone, so the entry was rewritten in full with its expected bytes.
    EXPECT_EQ(ReadFile(data_ / "applications/qor-makerFile.desktop"), entry);
}

// The package installs the desktop entry and the MIME package below <prefix>/share.
struct Installed {
    const char* name;
    bool shareListed;     // <prefix>/share in XDG_DATA_DIRS
    const char* mimeType; // in the system's desktop entry and MIME package
    // Whether the run creates the per-user data and config folders at all.
    bool registersPerUser;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const Installed& installed, std::ostream* out)
{
    *out << installed.name;
}

class InstalledProgramTest : public DesktopRegistrationTest, public testing::WithParamInterface<Installed> {};

// A fake installed copy is placed under root_/usr with a desktop entry and MIME package named by
// InstalledDesktopId. XDG_DATA_DIRS lists that share folder after a folder that does not exist, or
// lists only /usr/share. Registration succeeds either way. Per-user files appear unless the listed
// system folder maps our own type to the installed entry.
TEST_P(InstalledProgramTest, registersPerUserOnlyWhereTheSystemDoesNotMapTheTypeToIt)
{
    const fs::path prefix = root_ / "usr";
    const std::string id = qor::InstalledDesktopId;
    MakeFile(prefix / "bin/qor-maker", "#!/bin/sh\n");
    MakeFile(prefix / "share/applications" / (id + ".desktop"),
             std::string("[Desktop Entry]\nType=Application\nName=QOR Maker\nExec=qor-maker %f\nMimeType=")
                 + GetParam().mimeType + ";\n");
    MakeFile(prefix / "share/mime/packages" / (id + ".xml"),
             std::string("<mime-info><mime-type type=\"") + GetParam().mimeType
                 + "\"><glob pattern=\"*.qor\"/></mime-type></mime-info>\n");
    ScopedEnv dataDirs("XDG_DATA_DIRS", GetParam().shareListed ? "/nowhere:" + (prefix / "share/").string()
                                                                : std::string("/usr/share"));

    ASSERT_EQ(Register((prefix / "bin/qor-maker").string()), "");
    EXPECT_EQ(fs::exists(data_), GetParam().registersPerUser);
    EXPECT_EQ(fs::exists(config_), GetParam().registersPerUser);
}

INSTANTIATE_TEST_SUITE_P(
    Package, InstalledProgramTest,
    testing::Values(Installed{"systemMapsTheType", true, "application/x-qor-makerfile", false},
                    Installed{"shareNotASystemDataFolder", false, "application/x-qor-makerfile", true},
                    Installed{"systemMapsAnotherType", true, "application/x-other", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopRegistrationTest, copiedProgramRegistersItsNewNameAndPath)
{
    ASSERT_EQ(Register("/opt/qor/qor-maker"), "");
    // A second run from a new path and name must take over the extension. The package keeps its
    // file name, qormaker-qor.xml, so it is overwritten and the old name no longer appears in it.
    ASSERT_EQ(Register("/home/u/games/Qor2"), "");

    // ".qor" now leads to the new type key, with the new path in its icon and command
    const std::string package = ReadFile(data_ / "mime/packages/qormaker-qor.xml");
    EXPECT_NE(package.find("type=\"application/x-qor2file\""), std::string::npos);
    EXPECT_EQ(package.find("qor-maker"), std::string::npos);
    // The record moves to the folder of the new key, Qor2File.
    const std::string record = Record("Qor2File");
    EXPECT_NE(record.find("data=/home/u/games/Qor2,1\n"), std::string::npos);
    EXPECT_NE(record.find("data=\"/home/u/games/Qor2\" \"%1\"\n"), std::string::npos);
    EXPECT_NE(ReadFile(data_ / "applications/Qor2File.desktop").find("\nExec=\"/home/u/games/Qor2\" %f\n"),
              std::string::npos);
    EXPECT_NE(ReadFile(config_ / "mimeapps.list").find("\napplication/x-qor2file=Qor2File.desktop\n"),
              std::string::npos);

    // Everything after this needs the mimetype program, so on a machine without it only the file
    // checks above run.
    REQUIRE_FILETYPE_QUERY();
    MakeFile(root_ / "stories/a.qor", "title,640,480\r\n");
    const auto type = RunTool("xdg-mime", {"query", "filetype", QString::fromStdString((root_ / "stories/a.qor").string())});
    REQUIRE_TOOL(type, "xdg-mime", "xdg-utils");
    EXPECT_EQ(type->out, "application/x-qor2file");
}

TEST_F(DesktopRegistrationTest, realDesktopToolsFindOurTypeAndEntry)
{
    // a program that exists: the tools skip a default whose program is missing
    const fs::path program = root_ / "bin/qor-maker";
    // The program must exist and be executable, since the tools ignore a default whose program is
    // missing.
    MakeFile(program, "#!/bin/sh\n");
    fs::permissions(program, fs::perms::owner_all);
    ASSERT_EQ(Register(program.string()), "");
    MakeFile(root_ / "stories/plain.qor", "title,640,480\r\n");
    // The same bytes under an upper-case extension must still be typed as ours by the glob
    // "*.qor".
    MakeFile(root_ / "stories/UPPER.QOR", "title,640,480\r\n");

    const auto validate = RunTool("desktop-file-validate",
                                  {QString::fromStdString((data_ / "applications/qor-makerFile.desktop").string())});
    REQUIRE_TOOL(validate, "desktop-file-validate", "desktop-file-utils");
    EXPECT_EQ(validate->exitCode, 0) << validate->out;
    EXPECT_EQ(validate->out, "");

    // the default comes from mimeapps.list, not from the cache of the entries
    fs::remove(data_ / "applications/mimeinfo.cache");
    const auto app = RunTool("xdg-mime", {"query", "default", "application/x-qor-makerfile"});
    REQUIRE_TOOL(app, "xdg-mime", "xdg-utils");
    EXPECT_EQ(app->out, "qor-makerFile.desktop");
    // gio is optional here: when it is missing, only xdg-mime's answer is checked.
    if (const auto gio = RunTool("gio", {"mime", "application/x-qor-makerfile"})) {
        const std::string first = gio->out.substr(0, gio->out.find('\n'));
        EXPECT_TRUE(first.starts_with("Default application") && first.ends_with(": qor-makerFile.desktop"))
            << gio->out;
    }

    REQUIRE_FILETYPE_QUERY();
    for (const char* story : {"stories/plain.qor", "stories/UPPER.QOR"}) {
        const auto type = RunTool("xdg-mime", {"query", "filetype", QString::fromStdString((root_ / story).string())});
        REQUIRE_TOOL(type, "xdg-mime", "xdg-utils");
        EXPECT_EQ(type->out, "application/x-qor-makerfile") << story;
    }
}

// The desktop's own launcher runs the entry: the program at a path with blanks
// and the characters an Exec line reserves starts with the story as one argument.
TEST_F(DesktopRegistrationTest, programPathWithBlanksGetsTheStoryAsOneArgument)
{
    // No '%' here: GLib looks for the program before it undoes the "%%" that the
    // entry must hold for it, and so finds none (QuoteExecArgument is tested with one).
    const fs::path folder = root_ / "My Tools $HOME `x` \"q\" back\\slash";
    const fs::path program = folder / "qor maker";
    const fs::path argsFile = root_ / "args.txt";
    // The script writes each argument on its own line to a temporary file and then moves it into
    // place. The polling below therefore never reads a half-written list.
    MakeFile(program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$QOR_TEST_ARGS.tmp\"\n"
                      "mv \"$QOR_TEST_ARGS.tmp\" \"$QOR_TEST_ARGS\"\n");
    fs::permissions(program, fs::perms::owner_all);
    // gio inherits this variable, because RunTool starts from the current process environment, so
    // the launched script knows where to write.
    ScopedEnv argsEnv("QOR_TEST_ARGS", argsFile.string());

    ASSERT_EQ(Register(program.string()), "");
    // The record keeps the key with its blank, while the entry's file name turns the blank into
    // '-'.
    EXPECT_NE(Record("qor makerFile").find("data=\"" + program.string() + "\" \"%1\"\n"), std::string::npos);
    const fs::path entry = data_ / "applications/qor-makerFile.desktop";

    const auto validate = RunTool("desktop-file-validate", {QString::fromStdString(entry.string())});
    REQUIRE_TOOL(validate, "desktop-file-validate", "desktop-file-utils");
    EXPECT_EQ(validate->exitCode, 0) << validate->out;

    const fs::path story = root_ / "my stories/first story.qor";
    MakeFile(story, "title,640,480\r\n");
    const auto launch = RunTool("gio", {"launch", QString::fromStdString(entry.string()),
                                        QString::fromStdString(story.string())});
    REQUIRE_TOOL(launch, "gio", "libglib2.0-bin");
    ASSERT_EQ(launch->exitCode, 0) << launch->out;
    // the launcher does not wait for the program
    for (int i = 0; i < 200 && !fs::exists(argsFile); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Exactly one line means the path with blanks arrived as one argument.
    EXPECT_EQ(ReadFile(argsFile), story.string() + "\n");
}

struct Blocked {
    const char* name;
    // Puts a file or folder in the way before registration starts.
    std::function<void(const fs::path& data, const fs::path& config)> block;
    const char* message;
    int stepsDone;                        // steps in the record
    // Paths relative to the test's root that must not exist after the failed run.
    std::vector<const char*> notWritten; // below the temporary folder
};

void PrintTo(const Blocked& blocked, std::ostream* out)
{
    *out << blocked.name;
}

class BlockedRegistrationTest : public DesktopRegistrationTest,
                                public testing::WithParamInterface<Blocked> {};

// The record must hold exactly steps 1 to stepsDone. None of the listed paths may exist, and no
// cache may have been built.
TEST_P(BlockedRegistrationTest, stopsAtTheStepWithItsMessageAndWritesNothingLater)
{
    GetParam().block(data_, config_);
    EXPECT_EQ(Register("/opt/qor/qor-maker"), GetParam().message);

    const std::string record = Record("qor-makerFile");
    for (int step = 1; step <= 5; ++step)
        EXPECT_EQ(record.find("[" + std::to_string(step) + "]") != std::string::npos, step <= GetParam().stepsDone)
            << "step " << step;
    for (const char* path : GetParam().notWritten)
        EXPECT_FALSE(fs::exists(root_ / path)) << path;
    // nothing refreshed
    EXPECT_FALSE(fs::exists(data_ / "mime/mime.cache"));
    EXPECT_FALSE(fs::exists(data_ / "applications/mimeinfo.cache"));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, BlockedRegistrationTest,
    testing::Values(
        Blocked{"dataFolderIsAFile", [](const fs::path& data, const fs::path&) { MakeFile(data); },
                StepOneMessage, 0, {"config"}},
        Blocked{"mimePackagesIsAFile",
                [](const fs::path& data, const fs::path&) { MakeFile(data / "mime/packages"); }, StepOneMessage,
                0, {"data/icons", "data/applications", "data/qor-makerFile", "config"}},
        Blocked{"iconFolderIsAFile",
                [](const fs::path& data, const fs::path&) { MakeFile(data / "icons/hicolor/scalable/mimetypes"); },
                StepOneMessage, 2, {"data/applications", "config"}},
        Blocked{"mimeappsListIsAFolder",
                [](const fs::path&, const fs::path& config) { fs::create_directories(config / "mimeapps.list/x"); },
                StepOneMessage, 4, {}},
        Blocked{"configFolderIsAFile", [](const fs::path&, const fs::path& config) { MakeFile(config); },
                StepOneMessage, 4, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopRegistrationTest, foldersDefaultToBelowHomeWhenUnsetOrRelative)
{
    for (const std::optional<std::string>& xdg : {std::optional<std::string>(), std::optional<std::string>("rel")}) {
        SCOPED_TRACE(xdg.value_or("unset"));
        // Each case gets its own home, so the second cannot pass on files left by the first.
        const fs::path home = root_ / ("home-" + xdg.value_or("unset"));
        ScopedEnv homeEnv("HOME", home.string());
        // These override the fixture's settings for one pass only, and are restored in reverse
        // order at the end of it.
        ScopedEnv data("XDG_DATA_HOME", xdg);
        ScopedEnv config("XDG_CONFIG_HOME", xdg);
        ASSERT_EQ(Register("/opt/qor/qor-maker"), "");
        // Unset and relative values alike fall back to ~/.local/share and ~/.config.
        EXPECT_TRUE(fs::exists(home / ".local/share/mime/packages/qormaker-qor.xml"));
        EXPECT_TRUE(fs::exists(home / ".local/share/applications/qor-makerFile.desktop"));
        EXPECT_TRUE(fs::exists(home / ".config/mimeapps.list"));
    }
}

// QOR_CLI_PATH and QOR_SOURCE_DIR come from the build. Without them the test is skipped.
TEST_F(DesktopRegistrationTest, commandLineToolRegistersNothing)
{
#ifndef QOR_CLI_PATH
    GTEST_SKIP() << "the command-line tool is not part of this build";
#else
    if (!fs::exists(QOR_CLI_PATH))
        GTEST_SKIP() << QOR_CLI_PATH << " is not built";
    ScopedEnv home("HOME", (root_ / "home").string());
    const std::string demo = std::string(QOR_SOURCE_DIR) + "/examples/demo/demo.qor";
    for (const QStringList& args : {QStringList{}, QStringList{"--help"},
                                    QStringList{"check", QString::fromStdString(demo)}}) {
        QProcess qor;
        qor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        qor.start(QString::fromLatin1(QOR_CLI_PATH), args);
        // Only finishing within 60 s is required; the exit code is not checked.
        ASSERT_TRUE(qor.waitForFinished(60000));
    }
    // HOME and the fixture's XDG folders all point into root_, so an empty tree means no location
    // was written.
    EXPECT_TRUE(Snapshot(root_).empty());
    // nor can it: the registrar is not linked into it
    const std::string binary = ReadFile(QOR_CLI_PATH);
    EXPECT_EQ(binary.find("mimeapps.list"), std::string::npos);
    EXPECT_EQ(binary.find("update-mime-database"), std::string::npos);
#endif
}

} // namespace
