// A library qor loads at first use that cannot be loaded fails only the
// command that needs it: one line naming the library and the loader's reason,
// exit status 1, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_writing.h"
#include "story/story_file.h"
#include "tests/cli/qor_run_fixture.h"

namespace {

using QorLibraryLoad = QorRunFixture;

TEST_F(QorLibraryLoad, aCommandWhoseLibraryCannotBeLoadedNamesItAndExitsOne)
{
    qor::Story story;
    story.pages[0].message = "<img src=\"a.svg\">";
    qor::WriteFile(PathOf("s.qor"), qor::WriteStory(story), qor::InPlace);
    qor::WriteFile(PathOf("a.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", qor::InPlace);
    qor::WriteFile(PathOf("s.html"),
                   "<tw-storydata name=\"s\" startnode=\"1\"><tw-passagedata pid=\"1\" name=\"Start\">x"
                   "</tw-passagedata></tw-storydata>",
                   qor::InPlace);
    std::filesystem::create_directory(PathOf("site"));
    // The loader finds an empty file of the library's name first: "file too short".
    std::filesystem::create_directory(PathOf("unloadable"));
    environment_ = "LD_LIBRARY_PATH='" + PathOf("unloadable") + "'";

    // The soname of each library the build loads at first use, "" where it links it.
    const struct {
        std::string soname;
        std::vector<std::string> args;
    } cases[] = {
            {QOR_LOADED_PCRE2, {"find", "s.qor", "img"}},
            {QOR_LOADED_ICU, {"find", "s.qor", "ｉｍｇ", "--ignore-width"}},
            {QOR_LOADED_EXPAT, {"export", "s.qor", "site/index.htm"}},
            {QOR_LOADED_GUMBO, {"convert", "s.html", "out.qor"}},
            {QOR_LOADED_LIBZIP, {"publish", "s.qor", "game.zip"}},
            {QOR_LOADED_GRAPHVIZ, {"map", "s.qor", "map.svg"}},
    };
    for (const auto& c : cases) {
        if (c.soname.empty())
            continue;
        const std::string fake = PathOf("unloadable/" + c.soname);
        qor::WriteFile(fake, "", qor::InPlace);
        const RunResult r = RunQor(c.args);
        std::filesystem::remove(fake);
        EXPECT_EQ(r.status, 1) << c.soname << ": " << r.err;
        const std::string start = "qor " + c.args[0] + ": cannot load " + c.soname + ": ";
        EXPECT_EQ(r.err.rfind(start, 0), 0u) << c.soname << ": " << r.err;
        EXPECT_NE(r.err.find("file too short\n"), std::string::npos) << c.soname << ": " << r.err;
        EXPECT_EQ(r.out, "");
    }
}

} // namespace
