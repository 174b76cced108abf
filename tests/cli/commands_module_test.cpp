// qor without its module of loaded commands (a broken installation): the
// commands built into qor still work, the others say what is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "story/file_io.h"
#include "story/story_file.h"
#include "tests/cli/qor_run_fixture.h"

namespace fs = std::filesystem;

namespace {

using QorWithoutModule = QorRunFixture;

TEST_F(QorWithoutModule, ConvertsAndExportsButNamesTheMissingModuleForTheRest)
{
    // A copy of qor alone, with no module beside it or in the library folder.
    fs::create_directories(PathOf("bin"));
    const std::string qor = PathOf("bin/qor");
    fs::copy_file(QOR_CLI_PATH, qor);

    qor::Story story;
    story.pages[0].message = "<IMG SRC=door.jpg>";
    qor::WriteWholeFile(PathOf("s.qor"), qor::WriteStory(story));
    const RunResult convert = RunQor({"convert", "s.qor", "out.qor"}, qor);
    EXPECT_EQ(convert.status, 0) << convert.err;
    EXPECT_EQ(Bytes("out.qor"), qor::WriteStory(story));
    fs::create_directories(PathOf("site"));
    const RunResult exported = RunQor({"export", "s.qor", "site/index.htm"}, qor);
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_TRUE(fs::exists(PathOf("site/01.htm")));
    // An image name in Shift_JIS is decoded by qor itself.
    story.pages[0].message = "<IMG SRC=\x94\xE0.jpg>";
    qor::WriteWholeFile(PathOf("kanji.qor"), qor::WriteStory(story));
    fs::create_directories(PathOf("kanji-site"));
    const RunResult kanji = RunQor({"export", "kanji.qor", "kanji-site/index.htm"}, qor);
    EXPECT_EQ(kanji.status, 0) << kanji.err;
    EXPECT_TRUE(fs::exists(PathOf("kanji-site/01.htm")));

    // An .svg image needs the module's XML parser: refused before any page is written.
    story.pages[0].message = "<IMG SRC=door.svg>";
    qor::WriteWholeFile(PathOf("svg.qor"), qor::WriteStory(story));
    fs::create_directories(PathOf("svg-site"));

    struct Case {
        std::vector<std::string> args;
        std::string command;
        std::string notWritten;
    };
    const Case cases[] = {
        {{"check", "s.qor"}, "check", ""},
        {{"map", "s.qor", "map.dot"}, "map", "map.dot"},
        {{"convert", "s.qor", "out.json"}, "convert", "out.json"},
        {{"export", "svg.qor", "svg-site/index.htm"}, "export", "svg-site/index.htm"},
    };
    for (const Case& c : cases) {
        const RunResult r = RunQor(c.args, qor);
        EXPECT_EQ(r.status, 1) << c.command;
        EXPECT_EQ(r.err.rfind("qor " + c.command + ": cannot load the commands module: no qor-commands.so", 0), 0u)
            << r.err;
        if (!c.notWritten.empty()) {
            EXPECT_FALSE(fs::exists(PathOf(c.notWritten))) << c.command;
        }
    }
}

} // namespace
