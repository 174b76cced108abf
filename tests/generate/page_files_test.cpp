// Writing page files: line ends, failures, the preview's clean-up and the export's folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "generate/game_pages.h"
#include "generate/html_export.h"
#include "generate/preview.h"
#include "story/file_io.h"

namespace qor {
namespace {

namespace fs = std::filesystem;

class RecordingOpener : public DocumentOpener {
public:
    void Open(const std::string& path) override { opened.push_back(path); }
    std::vector<std::string> opened;
};

class PageFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "qor-pages-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::string PathOf(const std::string& name) const { return (dir / name).string(); }

    std::string Read(const fs::path& path) const
    {
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(path.string(), bytes)) << path;
        return bytes;
    }

    static void Touch(const fs::path& path, const std::string& bytes = "old")
    {
        WriteWholeFile(path.string(), bytes);
    }

    static std::vector<std::string> Names(const fs::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Pages 1, 2 and 3 have content; page 3 has a timer.
    static Story ThreePageStory()
    {
        Story story;
        story.title = "t";
        story.pages[0].message = "start";
        story.pages[0].links[0] = {"next", 2};
        story.pages[1].links[2] = {"door.jpg", 3};
        story.pages[2].message = "end";
        story.pages[2].timerSeconds = 5;
        story.pages[2].timerTarget = CloseTarget;
        story.pages[5].timerSeconds = 9;  // no content: no file
        return story;
    }

    fs::path dir;
};

TEST_F(PageFilesTest, WritePageFileEndsEveryLineWithCrLf)
{
    const struct {
        std::string text, bytes;
    } cases[] = {
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\r\nb", "a\r\nb\r\n"},
        {"a\nb\rc", "a\r\nb\r\nc\r\n"},
        {"a\n\rb", "a\r\n\r\nb\r\n"},
        {"a\r\n\r\n", "a\r\n\r\n"},
        {"\r\n", "\r\n"},
        {"", ""},
        {"\x95\x5C\r\n\x82\xA0", "\x95\x5C\r\n\x82\xA0\r\n"},
    };
    for (const auto& c : cases) {
        WritePageFile(PathOf("p.htm"), c.text);
        EXPECT_EQ(Read(dir / "p.htm"), c.bytes) << c.text;
    }
}

TEST_F(PageFilesTest, WritePageFileReplacesALongerFile)
{
    Touch(dir / "p.htm", std::string(5000, 'x'));
    WritePageFile(PathOf("p.htm"), "<HTML>");
    EXPECT_EQ(Read(dir / "p.htm"), "<HTML>\r\n");
}

TEST_F(PageFilesTest, WritePageFileFailuresCarryTheUsersTexts)
{
    fs::create_directory(dir / "taken.htm");
    const std::string inFolder = PathOf("taken.htm");
    const std::string missing = PathOf("no/such/folder/p.htm");
    const struct {
        std::string path, message;
    } cases[] = {
        {inFolder, "ファイル " + inFolder + " を作成できません"},
        {missing, "ファイル " + missing + " を作成できません"},
        {"/dev/full", "ストリームへの書き込みエラー"},
    };
    for (const auto& c : cases) {
        try {
            WritePageFile(c.path, "<HTML>\r\n");
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST_F(PageFilesTest, WriteStoryPagesWritesOnlyPagesWithContent)
{
    const Story story = ThreePageStory();
    WriteStoryPages(dir.string(), story, LinkStyle::Horizontal);
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"01.htm", "02.htm", "03.htm"}));
    EXPECT_EQ(Read(dir / "02.htm"), BuildStoryPage(story, 2, LinkStyle::Horizontal));
    EXPECT_TRUE(Read(dir / "03.htm").ends_with("</BODY>\r\n</HTML>\r\n"));
}

TEST_F(PageFilesTest, PreviewCleansOnlyHtmFilesThenWritesAndOpens)
{
    const fs::path temp = dir / "Temp";
    fs::create_directories(temp / "x.htm");
    Touch(temp / "x.htm" / "inner.htm");
    for (const char* name : {"photo.jpg", "OLD.HTM", "notes.html", "a.htm.bak", "05.htm", "index.htm"})
        Touch(temp / name);

    const Story story = ThreePageStory();
    RecordingOpener opener;
    const std::string index = WritePreview(story, LinkStyle::Vertical, temp.string(), opener);

    EXPECT_EQ(index, (temp / "index.htm").string());
    EXPECT_EQ(opener.opened, std::vector<std::string>{index});
    EXPECT_EQ(Names(temp), (std::vector<std::string>{"01.htm", "02.htm", "03.htm", "OLD.HTM", "index.htm",
                                                     "photo.jpg", "x.htm"}));
    EXPECT_TRUE(fs::is_directory(temp / "x.htm"));
    EXPECT_EQ(Read(temp / "x.htm" / "inner.htm"), "old");
    EXPECT_EQ(Read(temp / "OLD.HTM"), "old");
    EXPECT_EQ(Read(temp / "index.htm"), BuildIndexPage(story));
}

TEST_F(PageFilesTest, PreviewOfEmptyStoryCreatesTheFolderWithOnlyTheIndex)
{
    const fs::path temp = dir / "Temp";
    RecordingOpener opener;
    WritePreview(Story{}, LinkStyle::Vertical, temp.string(), opener);
    EXPECT_EQ(Names(temp), std::vector<std::string>{"index.htm"});
    EXPECT_EQ(opener.opened.size(), 1u);
}

TEST_F(PageFilesTest, PreviewStopsAtAnIndexThatCannotBeCreated)
{
    const fs::path temp = dir / "Temp";
    fs::create_directories(temp / "index.htm");  // a folder where the index page must go
    RecordingOpener opener;
    try {
        WritePreview(ThreePageStory(), LinkStyle::Vertical, temp.string(), opener);
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), "ファイル " + (temp / "index.htm").string() + " を作成できません");
    }
    EXPECT_EQ(Names(temp), std::vector<std::string>{"index.htm"});
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(PageFilesTest, PreviewKeepsPagesWrittenBeforeAFailureAndWritesNoLaterOnes)
{
    const fs::path temp = dir / "Temp";
    fs::create_directories(temp / "02.htm");
    RecordingOpener opener;
    EXPECT_THROW(WritePreview(ThreePageStory(), LinkStyle::Vertical, temp.string(), opener), FileError);
    EXPECT_EQ(Names(temp), (std::vector<std::string>{"01.htm", "02.htm", "index.htm"}));
    EXPECT_TRUE(fs::is_directory(temp / "02.htm"));
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(PageFilesTest, PreviewIntoAFolderThatCannotBeMadeFailsAtItsIndex)
{
    Touch(dir / "file");
    const std::string temp = PathOf("file/Temp");
    RecordingOpener opener;
    try {
        WritePreview(Story{}, LinkStyle::Vertical, temp, opener);
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), "ファイル " + temp + "/index.htm を作成できません");
    }
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(PageFilesTest, PreviewFolderFallsBackWhenTheProgramFolderCannotBeWritten)
{
    fs::create_directory(dir / "bin");
    EXPECT_EQ(PreviewFolder(PathOf("bin"), PathOf("appdata")), PathOf("bin/Temp"));
    EXPECT_EQ(PreviewFolder(PathOf("bin") + "/", PathOf("appdata")), PathOf("bin/Temp"));
    EXPECT_EQ(Names(dir / "bin" / "Temp"), std::vector<std::string>{});  // the probe is gone

    Touch(dir / "locked");  // a file where the program's Temp folder would have to be made
    EXPECT_EQ(PreviewFolder(PathOf("locked"), PathOf("appdata")), PathOf("appdata/Temp"));
    fs::create_directory(dir / "bin3");
    Touch(dir / "bin3" / "Temp");  // a file named Temp
    EXPECT_EQ(PreviewFolder(PathOf("bin3"), PathOf("appdata")), PathOf("appdata/Temp"));
}

TEST_F(PageFilesTest, ExportWritesBesideTheIndexByFullPathWhateverTheCurrentFolder)
{
    fs::create_directories(dir / "out");
    fs::create_directories(dir / "elsewhere");
    Touch(dir / "out" / "05.htm");  // an export deletes nothing
    const fs::path before = fs::current_path();
    fs::current_path(dir / "elsewhere");
    const Story story = ThreePageStory();
    ExportPages(story, LinkStyle::HorizontalBar, PathOf("out/start.htm"));
    fs::current_path(before);

    EXPECT_EQ(Names(dir / "elsewhere"), std::vector<std::string>{});
    EXPECT_EQ(Names(dir / "out"),
              (std::vector<std::string>{"01.htm", "02.htm", "03.htm", "05.htm", "start.htm"}));
    EXPECT_EQ(Read(dir / "out" / "start.htm"), BuildIndexPage(story));
    EXPECT_EQ(Read(dir / "out" / "05.htm"), "old");
}

TEST_F(PageFilesTest, ExportOfARelativeIndexPathWritesIntoItsFolder)
{
    fs::create_directories(dir / "out");
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    ExportPages(ThreePageStory(), LinkStyle::Vertical, "out/index.htm");
    fs::current_path(before);
    EXPECT_EQ(Names(dir / "out"), (std::vector<std::string>{"01.htm", "02.htm", "03.htm", "index.htm"}));
}

TEST_F(PageFilesTest, ExportNamedLikeAStoryPageIsReplacedByThatPage)
{
    const Story story = ThreePageStory();
    ExportPages(story, LinkStyle::Vertical, PathOf("01.htm"));
    EXPECT_EQ(Read(dir / "01.htm"), BuildStoryPage(story, 1, LinkStyle::Vertical));
}

TEST_F(PageFilesTest, ExportFailureNamesTheFileBeingWritten)
{
    fs::create_directories(dir / "03.htm");
    std::string failed;
    EXPECT_THROW(ExportPages(ThreePageStory(), LinkStyle::Vertical, PathOf("index.htm"), &failed), FileError);
    EXPECT_EQ(failed, PathOf("03.htm"));
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"01.htm", "02.htm", "03.htm", "index.htm"}));
}

TEST_F(PageFilesTest, PreviewAndExportAreByteIdentical)
{
    Story story = ThreePageStory();
    story.pages[1].message = "\x95\x5C::x";
    story.pages[1].links[3] = {"say \"hi\"", 1};
    story.width = 800;
    for (LinkStyle style : {LinkStyle::Vertical, LinkStyle::Horizontal, LinkStyle::HorizontalBar}) {
        const fs::path temp = dir / "Temp";
        const fs::path out = dir / "out";
        fs::remove_all(temp);
        fs::remove_all(out);
        fs::create_directories(out);
        RecordingOpener opener;
        WritePreview(story, style, temp.string(), opener);
        ExportPages(story, style, (out / "index.htm").string());
        ASSERT_EQ(Names(temp), Names(out));
        for (const std::string& name : Names(temp))
            EXPECT_EQ(Read(temp / name), Read(out / name)) << name << " style " << static_cast<int>(style);
    }
}

} // namespace
} // namespace qor
