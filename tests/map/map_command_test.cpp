// qor map and qor convert's JSON direction, run as the built program.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <string>

#include "platform/file_reading.h"
#include "platform/file_writing.h"
#include "story/story_file.h"

namespace qor {
namespace {

struct QorRun {
    int exitCode = -1;
    std::string err;
};

QorRun Qor(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(QOR_CLI_PATH), args);
    process.waitForFinished(60000);
    // A crashed run gives -1, which matches none of the expected codes (0, 1 or 2), so a crash
    // always fails the check.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardError().toStdString()};
}

class QorCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        Story story;
        story.title = "\x83\x5C";
        story.pages[0].message = "start";
        story.pages[0].links[0] = {"go", 2};
        story.pages[0].timerSeconds = 5;
        story.pages[0].timerTarget = CloseTarget;
        // The written bytes are kept so that the convert round trip can be compared byte for byte
        // with the file it started from.
        storyBytes_ = WriteStory(story);
        WriteFile(path("story.qor").toStdString(), storyBytes_, InPlace);
    }
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    std::string read(const char* name) const
    {
        std::string bytes;
        ReadWholeFile(path(name).toStdString(), bytes);
        return bytes;
    }

    QTemporaryDir dir_;
    std::string storyBytes_;
};

TEST_F(QorCommand, MapWritesDotOrSvgByTheOutputsName)
{
    ASSERT_EQ(Qor({"map", path("story.qor"), path("map.dot")}).exitCode, 0);
    const std::string dot = read("map.dot");
    // rfind at position 0 finds the text only at the very start, so this asserts the file begins
    // with the digraph header.
    EXPECT_EQ(dot.rfind("digraph story {", 0), 0u);
    EXPECT_NE(dot.find("\"p01\" -> \"p02\""), std::string::npos);
    EXPECT_NE(dot.find("\"p01\" -> \"end\""), std::string::npos);

    // The output's extension picks the format. The upper-case ".SVG" shows that the match ignores
    // case.
    ASSERT_EQ(Qor({"map", path("story.qor"), path("map.SVG")}).exitCode, 0);
    EXPECT_NE(read("map.SVG").find("<svg"), std::string::npos);
}

TEST_F(QorCommand, MapRefusesWrongCallsAndReportsFailures)
{
    struct Case {
        QStringList args;
        int exitCode;
        const char* message;
    };
    // Exit code 2 marks a wrong call (bad extension, missing argument). Code 1 marks a run that
    // failed on a real file or folder.
    const Case cases[] = {
        {{"map", path("story.qor"), path("map.png")}, 2, "must end in .dot or .svg"},
        {{"map", path("story.qor")}, 2, "needs a story file"},
        {{"map", path("none.qor"), path("map.dot")}, 1, "none.qor"},
        {{"map", path("story.qor"), dir_.path() + "/no/such/folder/map.dot"}, 1, "qor map: cannot create "},
    };
    for (const Case& c : cases) {
        const QorRun run = Qor(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST_F(QorCommand, ConvertToJsonAndBackGivesTheSameBytes)
{
    ASSERT_EQ(Qor({"convert", path("story.qor"), path("story.json")}).exitCode, 0);
    EXPECT_NE(read("story.json").find("\"title\": \"ソ\""), std::string::npos);
    ASSERT_EQ(Qor({"convert", path("story.json"), path("back.qor")}).exitCode, 0);
    // The file converted back must equal the original bytes exactly, not merely describe the same
    // story.
    EXPECT_EQ(read("back.qor"), storyBytes_);
}

TEST_F(QorCommand, ConvertOfBadJsonNamesThePlaceAndWritesNothing)
{
    WriteFile(path("bad.json").toStdString(), "{\n  \"title\": ,\n}", InPlace);
    const QorRun run = Qor({"convert", path("bad.json"), path("out.qor")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("bad.json: line 2, column 12"), std::string::npos) << run.err;
    // A failed convert must leave no partial output behind.
    EXPECT_FALSE(QFile::exists(path("out.qor")));
}

// 9 MB of empty objects: refused as soon as the reader sees more than a story
// holds, so it runs in the memory of a small story (the reader once took 30 to
// 220 times the input and aborted when memory ran short).
TEST_F(QorCommand, ConvertRefusesAHugeJsonAtOnceWithinASmallMemoryLimit)
{
    std::string objects;
    // 9u << 20 is 9437184 bytes. Reserving up front keeps the roughly three million appends from
    // reallocating.
    objects.reserve(9u << 20);
    while (objects.size() < (9u << 20))
        objects += "{},";
    // The last object has no comma after it, so the array stays valid JSON and only its size can
    // cause the refusal.
    objects += "{}";
    const struct {
        const char* file;
        std::string json;
        const char* message;
    } cases[] = {
        {"pages.json", "{\"title\": \"\", \"width\": 300, \"height\": 300, \"pages\": [" + objects + "]}",
         "pages.json: /pages: more than 99 entries"},
        {"array.json", "[" + objects + "]", "array.json: top level: more than 99 entries"},
    };
    for (const auto& c : cases) {
        WriteFile(path(c.file).toStdString(), c.json, InPlace);
        QProcess process;
        // The shell sets the memory cap and then execs the program, so the limit applies to it
        // alone and the exit code seen is the program's own. $0, $1 and $2 are bound to the three
        // arguments after the script.
        process.start(QStringLiteral("/bin/sh"),
                      {"-c", "ulimit -v 340000 && exec \"$0\" convert \"$1\" \"$2\"", QStringLiteral(QOR_CLI_PATH),
                       path(c.file), path("out.qor")});
        ASSERT_TRUE(process.waitForFinished(60000));
        // A normal exit with code 1 shows the input was refused, not that the program was killed
        // for running out of memory.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << c.file;
        EXPECT_EQ(process.exitCode(), 1) << c.file;
        EXPECT_NE(process.readAllStandardError().toStdString().find(c.message), std::string::npos) << c.file;
        EXPECT_FALSE(QFile::exists(path("out.qor")));
    }
}

} // namespace
} // namespace qor
