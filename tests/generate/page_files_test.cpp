// Writing page files: line ends, failures, the preview's clean-up and the export's folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "generate/game_pages.h"
#include "generate/html_export.h"
#include "generate/preview.h"
#include "platform/file_reading.h"
#include "platform/file_writing.h"

namespace qor {
namespace {

namespace fs = std::filesystem;

class PageFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the trailing six X's in place, so it needs the writable buffer that
        // std::string::data() gives; `dir` is taken from the filled-in template.
        std::string tmpl = (fs::temp_directory_path() / "qor-pages-XXXXXX").string();
        // An ASSERT in SetUp stops the test before its body runs, so no test writes into an unset
        // `dir` when no folder could be made.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        // The error_code overload puts a failed removal into `ec` instead of throwing, and the
        // result is ignored, so TearDown itself never throws.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Joins a name under `dir` and returns a string for the APIs that take strings; the name may
    // hold slashes, as in "no/such/folder/p.htm".
    std::string PathOf(const std::string& name) const { return (dir / name).string(); }

    std::string Read(const fs::path& path) const
    {
        std::string bytes;
        // On a failed read the EXPECT records a failure that names the path, and the test carries
        // on with whatever ReadWholeFile left in `bytes`.
        EXPECT_TRUE(ReadWholeFile(path.string(), bytes)) << path;
        return bytes;
    }

    static void Touch(const fs::path& path, const std::string& bytes = "old")
    {
        // Uses the code's own WriteFile in InPlace mode; the default "old" content lets later
        // checks tell whether a writer left a file untouched.
        WriteFile(path.string(), bytes, InPlace);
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
        // pages[0] is page 1 and is written as 01.htm, so each index is one below its page number.
        Story story;
        story.title = "t";
        story.pages[0].message = "start";
        story.pages[0].links[0] = {"next", 2};
        // Page 2 has no message, only a link in slot 2 whose text is door.jpg and whose target is
        // page 3; that link alone is enough to give page 2 a file.
        story.pages[1].links[2] = {"door.jpg", 3};
        story.pages[2].message = "end";
        story.pages[2].timerSeconds = 5;
        story.pages[2].timerTarget = CloseTarget;
        story.pages[5].timerSeconds = 9;  // no content: no file
        return story;
    }

    fs::path dir;
};

// A lone \n, a lone \r and a \r\n pair each end one line and come out as \r\n, and a last line
// without an end gets one; "a\n\rb" gives "a\r\n\r\nb\r\n" because \n followed by \r is two ends,
// not a pair.
TEST_F(PageFilesTest, WritePageFileEndsEveryLineWithCrLf)
{
    const struct {
        std::string text, bytes;
    } cases[] = {
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\r\nb", "a\r\nb\r\n"},
        {"a\nb\rc", "a\r\nb\r\nc\r\n"},
        {"a\n\rb", "a\r\n\r\nb\r\n"},
        {"a\r\r\nb", "a\r\n\r\nb\r\n"},
        {"\n\n", "\r\n\r\n"},
        {"a\r\n\r\n", "a\r\n\r\n"},
        {"\r\n", "\r\n"},
        {"", ""},
        {"\x95\x5C\r\n\x82\xA0", "\x95\x5C\r\n\x82\xA0\r\n"},
    };
    for (const auto& c : cases) {
        // Every case writes the same path, so each write must replace the file left by the case
        // before it.
        WritePageFile(PathOf("p.htm"), c.text);
        EXPECT_EQ(Read(dir / "p.htm"), c.bytes) << c.text;
    }
}

TEST_F(PageFilesTest, WritePageFileReplacesALongerFile)
{
    // A 5000-byte file replaced by "<HTML>" must end up exactly 8 bytes long, so none of the old
    // tail may remain after the new bytes.
    Touch(dir / "p.htm", std::string(5000, 'x'));
    WritePageFile(PathOf("p.htm"), "<HTML>");
    EXPECT_EQ(Read(dir / "p.htm"), "<HTML>\r\n");
}

TEST_F(PageFilesTest, WritePageFileFailuresCarryTheUsersTexts)
{
    // A folder under the page's name makes creating the file fail with EISDIR; a missing parent
    // folder fails with ENOENT.
    fs::create_directory(dir / "taken.htm");
    const std::string inFolder = PathOf("taken.htm");
    const std::string missing = PathOf("no/such/folder/p.htm");
    const struct {
        std::string path, message;
    } cases[] = {
        {inFolder, "cannot create " + inFolder + ": " + std::strerror(EISDIR)},
        {missing, "cannot create " + missing + ": " + std::strerror(ENOENT)},
        {"/dev/full", "cannot write /dev/full: " + std::string(std::strerror(ENOSPC))},
    };
    for (const auto& c : cases) {
        try {
            WritePageFile(c.path, "<HTML>\r\n");
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const FileError& e) {
            // what() gives the English text "cannot create|write <path as given>: <strerror of the
            // errno>".
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST_F(PageFilesTest, WriteStoryPagesWritesOnlyPagesWithContent)
{
    const Story story = ThreePageStory();
    // pages[5] has a timer but no message or links, so no 06.htm is written; a timer alone does
    // not count as content.
    WriteStoryPages(dir.string(), story, LinkStyle::Horizontal);
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"01.htm", "02.htm", "03.htm"}));
    // The file equals the built page byte for byte, which holds only if BuildStoryPage already
    // ends every line with \r\n, since WritePageFile would otherwise change the line ends.
    EXPECT_EQ(Read(dir / "02.htm"), BuildStoryPage(story, 2, LinkStyle::Horizontal));
    EXPECT_TRUE(Read(dir / "03.htm").ends_with("</BODY>\r\n</HTML>\r\n"));
}

TEST_F(PageFilesTest, PreviewCleansOnlyHtmFilesThenWritesAndReturnsTheIndex)
{
    const fs::path temp = dir / "Temp";
    // A folder named x.htm with a file inside checks that the clean-up removes files only and
    // never descends into folders.
    fs::create_directories(temp / "x.htm");
    Touch(temp / "x.htm" / "inner.htm");
    for (const char* name : {"photo.jpg", "OLD.HTM", "notes.html", "a.htm.bak", "05.htm", "index.htm"})
        Touch(temp / name);

    const Story story = ThreePageStory();
    const std::string index = WritePreview(story, LinkStyle::Vertical, temp.string());

    // WritePreview returns the full path of the index it wrote into the given folder.
    EXPECT_EQ(index, (temp / "index.htm").string());
    // 05.htm, notes.html and a.htm.bak are removed; OLD.HTM in upper case, photo.jpg and the
    // folder x.htm stay, and pages 01 to 03 plus the index are written fresh.
    EXPECT_EQ(Names(temp), (std::vector<std::string>{"01.htm", "02.htm", "03.htm", "OLD.HTM", "index.htm",
                                                     "photo.jpg", "x.htm"}));
    EXPECT_TRUE(fs::is_directory(temp / "x.htm"));
    EXPECT_EQ(Read(temp / "x.htm" / "inner.htm"), "old");
    EXPECT_EQ(Read(temp / "OLD.HTM"), "old");
    // The index holds BuildIndexPage(story), which takes no link style, so the index is the same
    // whichever style the preview uses.
    EXPECT_EQ(Read(temp / "index.htm"), BuildIndexPage(story));
}

TEST_F(PageFilesTest, PreviewOfEmptyStoryCreatesTheFolderWithOnlyTheIndex)
{
    const fs::path temp = dir / "Temp";
    // Temp does not exist beforehand, so WritePreview creates it; an empty Story has no page with
    // content, so the index is the only file.
    WritePreview(Story{}, LinkStyle::Vertical, temp.string());
    EXPECT_EQ(Names(temp), std::vector<std::string>{"index.htm"});
}

TEST_F(PageFilesTest, PreviewStopsAtAnIndexThatCannotBeCreated)
{
    const fs::path temp = dir / "Temp";
    // The index path being a folder makes creation fail with EISDIR.
    fs::create_directories(temp / "index.htm");  // a folder where the index page must go
    try {
        WritePreview(ThreePageStory(), LinkStyle::Vertical, temp.string());
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.step(), FileError::Step::Create);
        EXPECT_EQ(e.path(), (temp / "index.htm").string());
    }
    // No page file appears, so the index is written before any page and its failure stops the
    // preview; the clean-up leaves the index.htm folder in place.
    EXPECT_EQ(Names(temp), std::vector<std::string>{"index.htm"});
}

TEST_F(PageFilesTest, PreviewKeepsPagesWrittenBeforeAFailureAndWritesNoLaterOnes)
{
    const fs::path temp = dir / "Temp";
    // Page 2's name is taken by a folder: 01.htm is written, writing 02.htm fails, and 03.htm is
    // never tried.
    fs::create_directories(temp / "02.htm");
    EXPECT_THROW(WritePreview(ThreePageStory(), LinkStyle::Vertical, temp.string()), FileError);
    EXPECT_EQ(Names(temp), (std::vector<std::string>{"01.htm", "02.htm", "index.htm"}));
    EXPECT_TRUE(fs::is_directory(temp / "02.htm"));
}

TEST_F(PageFilesTest, PreviewIntoAFolderThatCannotBeMadeFailsAtItsIndex)
{
    Touch(dir / "file");
    // `file` is a regular file, so file/Temp cannot be made as a folder.
    const std::string temp = PathOf("file/Temp");
    try {
        WritePreview(Story{}, LinkStyle::Vertical, temp);
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.step(), FileError::Step::Create);
        // The failure surfaces as a Create error at the index path, built here by string
        // concatenation with "/", not as an error about making the folder.
        EXPECT_EQ(e.path(), temp + "/index.htm");
    }
}

TEST_F(PageFilesTest, PreviewFolderFallsBackWhenTheProgramFolderCannotBeWritten)
{
    // PreviewFolder(program folder, fallback folder) gives program/Temp when that folder can be
    // made and written, and fallback/preview otherwise.
    fs::create_directory(dir / "bin");
    EXPECT_EQ(PreviewFolder(PathOf("bin"), PathOf("cache")), PathOf("bin/Temp"));
    // A trailing slash on the program folder gives the same result, not "bin//Temp".
    EXPECT_EQ(PreviewFolder(PathOf("bin") + "/", PathOf("cache")), PathOf("bin/Temp"));
    // PreviewFolder made bin/Temp, but whatever it wrote there to test writing is gone again.
    EXPECT_EQ(Names(dir / "bin" / "Temp"), std::vector<std::string>{});  // the probe is gone

    // `locked` is a regular file, so locked/Temp cannot be made and the fallback is used.
    Touch(dir / "locked");  // a file where the program's Temp folder would have to be made
    EXPECT_EQ(PreviewFolder(PathOf("locked"), PathOf("cache")), PathOf("cache/preview"));
    fs::create_directory(dir / "bin3");
    // A regular file already named Temp also forces the fallback; it is not replaced by a folder.
    Touch(dir / "bin3" / "Temp");  // a file named Temp
    EXPECT_EQ(PreviewFolder(PathOf("bin3"), PathOf("cache")), PathOf("cache/preview"));
}

// An installed program never writes into its own folder, though root could.
TEST_F(PageFilesTest, AnInstalledProgramPreviewsInTheUsersCacheFolder)
{
    // A bin folder whose parent also holds share/qor-maker counts as an installed program folder,
    // as for an installation prefix.
    fs::create_directories(dir / "usr" / "bin");
    fs::create_directories(dir / "usr" / "share" / "qor-maker");
    // Checked with and without a trailing slash; both must be recognised and send the preview to
    // cache/preview.
    for (const std::string& program : {PathOf("usr/bin"), PathOf("usr/bin/")}) {
        EXPECT_TRUE(IsInstalledProgramFolder(program));
        EXPECT_EQ(PreviewFolder(program, PathOf("cache")), PathOf("cache/preview"));
    }
    // For an installed program folder, PreviewFolder does not try making Temp beside the program
    // at all.
    EXPECT_FALSE(fs::exists(dir / "usr" / "bin" / "Temp")) << "nothing made beside the program";
    fs::create_directories(dir / "build" / "app");
    // build/app is not named bin and bare/bin has no share/qor-maker beside it, so neither counts
    // as installed.
    EXPECT_FALSE(IsInstalledProgramFolder(PathOf("build/app")));
    fs::create_directories(dir / "bare" / "bin");
    EXPECT_FALSE(IsInstalledProgramFolder(PathOf("bare/bin"))) << "no share/qor-maker beside it";
}

TEST_F(PageFilesTest, ExportWritesBesideTheIndexByFullPathWhateverTheCurrentFolder)
{
    fs::create_directories(dir / "out");
    fs::create_directories(dir / "elsewhere");
    // A stale page beside the index checks that, unlike the preview, an export removes nothing.
    Touch(dir / "out" / "05.htm");  // an export deletes nothing
    const fs::path before = fs::current_path();
    // The current folder is process-wide, so it is moved elsewhere only around the export call and
    // put back right after.
    fs::current_path(dir / "elsewhere");
    const Story story = ThreePageStory();
    // The index may have any name, start.htm here; the pages go into the folder of that path, not
    // into the current folder.
    ExportPages(story, LinkStyle::HorizontalBar, PathOf("out/start.htm"));
    fs::current_path(before);

    // The folder that was current during the export stays empty.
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
    // A relative index path is resolved against the current folder at the time of the call, here
    // `dir`, so the pages land in dir/out.
    ExportPages(ThreePageStory(), LinkStyle::Vertical, "out/index.htm");
    fs::current_path(before);
    EXPECT_EQ(Names(dir / "out"), (std::vector<std::string>{"01.htm", "02.htm", "03.htm", "index.htm"}));
}

TEST_F(PageFilesTest, ExportNamedLikeAStoryPageIsReplacedByThatPage)
{
    const Story story = ThreePageStory();
    // The index is named like page 1; the file ends up holding page 1, so that page is written
    // after the index.
    ExportPages(story, LinkStyle::Vertical, PathOf("01.htm"));
    EXPECT_EQ(Read(dir / "01.htm"), BuildStoryPage(story, 1, LinkStyle::Vertical));
}

TEST_F(PageFilesTest, ExportFailureNamesTheFileBeingWritten)
{
    fs::create_directories(dir / "03.htm");
    std::string failed;
    // The optional last argument receives the path of the file being written when the error is
    // thrown.
    EXPECT_THROW(ExportPages(ThreePageStory(), LinkStyle::Vertical, PathOf("index.htm"), &failed), FileError);
    EXPECT_EQ(failed, PathOf("03.htm"));
    // 01.htm, 02.htm and the index were already written before 03.htm failed, and they are kept.
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"01.htm", "02.htm", "03.htm", "index.htm"}));
}

TEST_F(PageFilesTest, PreviewAndExportAreByteIdentical)
{
    Story story = ThreePageStory();
    // Page 2 gets high bytes, a quoted link text and a width, so that quoting, escaping and sizes
    // are compared as well.
    story.pages[1].message = "\x95\x5C::x";
    story.pages[1].links[3] = {"say \"hi\"", 1};
    story.width = 800;
    for (LinkStyle style : {LinkStyle::Vertical, LinkStyle::Horizontal, LinkStyle::HorizontalBar}) {
        const fs::path temp = dir / "Temp";
        const fs::path out = dir / "out";
        // Both folders are emptied for each style; the preview makes its own folder, and `out` is
        // made here before the export.
        fs::remove_all(temp);
        fs::remove_all(out);
        fs::create_directories(out);
            WritePreview(story, style, temp.string());
        ExportPages(story, style, (out / "index.htm").string());
        // ASSERT, because comparing file contents makes sense only once both folders hold the same
        // names.
        ASSERT_EQ(Names(temp), Names(out));
        for (const std::string& name : Names(temp))
            EXPECT_EQ(Read(temp / name), Read(out / name)) << name << " style " << static_cast<int>(style);
    }
}

TEST_F(PageFilesTest, LinksAtPageNamesAreReplacedNeverWrittenThrough)
{
    // Each writer gets a folder whose index and page names are links out of it.
    const struct {
        const char* name;
        // Capture-free lambdas convert to this plain function pointer, so both writers fit one
        // table and can be called the same way.
        void (*write)(const Story&, const fs::path& folder);
    } writers[] = {
        {"export", [](const Story& story, const fs::path& folder) {
             ExportPages(story, LinkStyle::Vertical, (folder / "index.htm").string());
         }},
        {"preview", [](const Story& story, const fs::path& folder) {
             WritePreview(story, LinkStyle::Vertical, folder.string());
         }},
    };
    const Story story = ThreePageStory();
    for (const auto& w : writers) {
        fs::remove_all(dir / "victim");
        fs::remove_all(dir / "site");
        fs::create_directories(dir / "victim");
        fs::create_directories(dir / "site");
        Touch(dir / "victim" / "s.txt", "secret");
        Touch(dir / "victim" / "h.txt", "shared");
        // 01.htm is a second name of victim/h.txt, so any write into that file would show up as
        // changed "shared" contents.
        fs::create_hard_link(dir / "victim" / "h.txt", dir / "site" / "01.htm");  // a second name
        // index.htm and 02.htm are symlinks to the secret, so writing through either would
        // overwrite "secret".
        fs::create_symlink("../victim/s.txt", dir / "site" / "index.htm");
        fs::create_symlink("../victim/s.txt", dir / "site" / "02.htm");
        // Following this dangling link when writing would create victim/new.txt; the Names check
        // on victim catches that.
        fs::create_symlink("../victim/new.txt", dir / "site" / "03.htm");  // dangling

        w.write(story, dir / "site");

        // Each check passes only if the writer puts a fresh file under the name instead of writing
        // into whatever that name leads to.
        EXPECT_EQ(Names(dir / "victim"), (std::vector<std::string>{"h.txt", "s.txt"})) << w.name;
        EXPECT_EQ(Read(dir / "victim" / "s.txt"), "secret") << w.name;
        EXPECT_EQ(Read(dir / "victim" / "h.txt"), "shared") << w.name;
        // 01.htm is left out because a hard link is no symlink; its check is that h.txt still
        // reads "shared".
        for (const char* page : {"index.htm", "02.htm", "03.htm"})
            EXPECT_FALSE(fs::is_symlink(dir / "site" / page)) << w.name << " " << page;
        EXPECT_EQ(Read(dir / "site" / "02.htm"), BuildStoryPage(story, 2, LinkStyle::Vertical)) << w.name;
    }
}

// ExportStory takes the story file's path and refuses any index or page name that is that file:
// the same name, a symlink to it, a second hard link to it, or a page name equal to the story's
// name.
TEST_F(PageFilesTest, ExportRefusesToWriteOverTheStoryFile)
{
    const Story story = ThreePageStory();
    const struct {
        const char* name;
        const char* storyName;  // in dir/site
        const char* indexName;
        // Runs after the story file is made, so the symlink and the hard link can point at an
        // existing file.
        void (*prepare)(const fs::path& site);
        const char* refused;
    } cases[] = {
        {"index is the story", "s.qor", "s.qor", [](const fs::path&) {}, "s.qor"},
        {"index is a link to the story", "s.qor", "index.htm",
         [](const fs::path& site) { fs::create_symlink("s.qor", site / "index.htm"); }, "index.htm"},
        {"index is a second name of the story", "s.qor", "index.htm",
         [](const fs::path& site) { fs::create_hard_link(site / "s.qor", site / "index.htm"); }, "index.htm"},
        {"a page is the story", "02.htm", "index.htm", [](const fs::path&) {}, "02.htm"},
    };
    for (const auto& c : cases) {
        const fs::path site = dir / "site";
        fs::remove_all(site);
        fs::create_directories(site);
        Touch(site / c.storyName, "the story");
        c.prepare(site);
        const std::vector<std::string> before = Names(site);
        // The refused path is the name as written, e.g. site/index.htm for the link, not the s.qor
        // it leads to; e.text() carries the user's text and what() the English one.
        const std::string refused = (site / c.refused).string();
        try {
            // An empty ImageSource means no image folder, so no images are copied.
            ExportStory(story, LinkStyle::Vertical, (site / c.storyName).string(), (site / c.indexName).string(),
                        ImageSource{});
            ADD_FAILURE() << c.name << ": no error";
        } catch (const FileError& e) {
            EXPECT_EQ(e.text(), "ファイル " + refused + " はストーリーファイルなので上書きできません") << c.name;
            EXPECT_EQ(std::string(e.what()), "will not write " + refused + ": it is the story file") << c.name;
        }
        EXPECT_EQ(Read(site / c.storyName), "the story") << c.name;
        // The names are unchanged even when the refused file is page 2, so the check happens
        // before the index or any page is written.
        EXPECT_EQ(Names(site), before) << c.name;
    }
}

// The bytes of a tiny image of each kind: their first bytes are what counts.
const std::string Gif = "GIF89a\x01\x00\x01\x00";
const std::string Jpeg = "\xFF\xD8\xFF\xE0 jpeg";
// A minimal document that passes TestSvg: it starts with "<svg" and names the SVG namespace.
const std::string Svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="1" height="1"/>)";

// A stand-in for the XML parser of the window and qor: an SVG here is a file
// that starts with "<svg" and names the SVG namespace.
bool TestSvg(std::string_view bytes)
{
    // Leading whitespace or an XML declaration makes this false; the HTML file named notes.svg in
    // the hostile-folder test starts with "<html" and is rejected.
    return bytes.starts_with("<svg") && bytes.find("http://www.w3.org/2000/svg") != std::string_view::npos;
}

std::string Describe(const std::vector<SkippedImage>& skipped)
{
    // Joins the English texts with "; " in the order the export reports them, so one compare
    // checks contents and order; an empty list gives "".
    std::string text;
    for (const SkippedImage& image : skipped)
        text += (text.empty() ? "" : "; ") + SkippedImageEnglish(image);
    return text;
}

// A story in dir/story with an image link (door.jpg), message images in a
// subfolder, elsewhere on the web, above the folder and missing.
class StoryImagesTest : public PageFilesTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so that `dir` exists before the story folder is built inside
        // it.
        PageFilesTest::SetUp();
        fs::create_directories(dir / "story" / "img");
        Touch(dir / "story" / "s.qor", "story");
        Touch(dir / "story" / "door.jpg", Jpeg);
        Touch(dir / "story" / "img" / "a b.gif", Gif);
        // up.jpg sits one level above the story folder, where "../up.jpg" points.
        Touch(dir / "up.jpg", Jpeg);
        story = ThreePageStory();
        // "img/a%20b.gif" must be percent-decoded to the file "img/a b.gif"; missing.jpg has no
        // quotes and no file; the http URL is neither copied nor reported; "../up.jpg" leaves the
        // folder.
        story.pages[0].message =
                R"(<IMG SRC="img/a%20b.gif"><img src=missing.jpg><IMG SRC="http://x/y.jpg"><IMG SRC="../up.jpg">)";
    }
    std::string StoryPath() const { return PathOf("story/s.qor"); }
    // Images are read relative to the story folder, with TestSvg deciding what an SVG is.
    ImageSource Images() const { return ImageSource{PathOf("story"), nullptr, TestSvg}; }
    Story story;
};

TEST_F(StoryImagesTest, ExportCopiesTheImagesTheFolderLacksAndNamesTheOnesItDoesNot)
{
    fs::create_directories(dir / "out");
    // An image already in the export folder is kept: its content "mine" stays and is not replaced
    // with the story's JPEG.
    Touch(dir / "out" / "door.jpg", "mine");
    const std::vector<SkippedImage> skipped =
            ExportStory(story, LinkStyle::Vertical, StoryPath(), PathOf("out/index.htm"), Images());
    EXPECT_EQ(Describe(skipped), "image missing.jpg is not in the story file's folder; not copied; "
                                 "image ../up.jpg leads outside the story file's folder; not copied");
    EXPECT_EQ(Read(dir / "out" / "door.jpg"), "mine");
    // The copy keeps its decoded name and its subfolder, which the export creates.
    EXPECT_EQ(Read(dir / "out" / "img" / "a b.gif"), Gif);
    EXPECT_EQ(Names(dir / "out"),
              (std::vector<std::string>{"01.htm", "02.htm", "03.htm", "door.jpg", "img", "index.htm"}));
    // up.jpg is not copied anywhere, and nothing new appears beside out and story.
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"out", "story", "up.jpg"}));

    // Into the story's own folder nothing is copied, and only the images it lacks are named.
    EXPECT_EQ(Describe(ExportStory(story, LinkStyle::Vertical, StoryPath(), PathOf("story/index.htm"), Images())),
              Describe(skipped));
    EXPECT_EQ(Read(dir / "story" / "door.jpg"), Jpeg);
}

TEST_F(StoryImagesTest, PreviewCopiesTheImagesOverOlderCopies)
{
    const fs::path temp = dir / "Temp";
    fs::create_directories(temp);
    // Unlike the export, the preview replaces an image already in its folder with the story's
    // copy.
    Touch(temp / "door.jpg", "an older door");
    WritePreview(story, LinkStyle::Vertical, temp.string(), Images());
    EXPECT_EQ(Read(temp / "door.jpg"), Jpeg);
    EXPECT_EQ(Read(temp / "img" / "a b.gif"), Gif);

    // A story never saved has no folder and so no images.
    fs::remove_all(temp);
    // With no story folder no image is copied or read; only the pages and the index are written.
    WritePreview(story, LinkStyle::Vertical, temp.string(), ImageSource{});
    EXPECT_EQ(Names(temp), (std::vector<std::string>{"01.htm", "02.htm", "03.htm", "index.htm"}));
}

// Every file and folder below `root` with its kind and permission bits:
// "pics/ d755", "a.jpg f644", "l -> target".
std::vector<std::string> Tree(const fs::path& root)
{
    // recursive_directory_iterator does not follow folder symlinks by default, so a link to a
    // folder is listed as a link and not entered.
    std::vector<std::string> entries;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().lexically_relative(root).string();
        // lstat describes the link itself rather than its target, so links are told apart; its
        // return value is ignored.
        struct stat st{};
        ::lstat(it->path().c_str(), &st);
        char mode[8];
        // Keeps the permission bits only, as three octal digits: 0644 prints as "644".
        std::snprintf(mode, sizeof mode, "%03o", st.st_mode & 0777);
        if (S_ISLNK(st.st_mode))
            entries.push_back(name + " -> " + fs::read_symlink(it->path()).string());
        else
            entries.push_back(name + (S_ISDIR(st.st_mode) ? "/ d" : " f") + mode);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

mode_t Umask()
{
    // umask can be read only by setting it, so it is set to 0 and right away set back; between the
    // two calls the process mask is 0.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

std::string FileMode(mode_t mode)
{
    char text[8];
    // The mode a new file made with `mode` gets under the current umask: with umask 022, 0644
    // gives "644" and 0777 gives "755".
    std::snprintf(text, sizeof text, "%03o", mode & ~Umask() & 0777);
    return text;
}

// Folders set up to make an export read or write outside its folders: the
// story in dir/story, a secret in dir/outside, the export in dir/site.
TEST_F(PageFilesTest, HostileFoldersGetNothingReadFromOutsideTheStoryOrWrittenOutsideTheExport)
{
    // `f` is the mode expected for pages and plain copies, `d` the mode expected for folders the
    // export makes.
    const std::string f = FileMode(0644), d = FileMode(0777);
    const struct {
        const char* name;
        const char* reference;                  // what the page's <IMG SRC=...> says
        void (*prepare)(const fs::path& root);  // beyond story/s.qor, outside/secret.jpg and site/
        std::string skipped;                    // what the export reports
        std::vector<std::string> images;        // the site's tree besides the pages
    } cases[] = {
        {"a link to a file outside", "shadow.jpg",
         [](const fs::path& root) { fs::create_symlink("../outside/secret.jpg", root / "story" / "shadow.jpg"); },
         "image shadow.jpg leads outside the story file's folder; not copied", {}},
        {"a link to a folder outside", "pics/secret.jpg",
         [](const fs::path& root) { fs::create_directory_symlink("../outside", root / "story" / "pics"); },
         "image pics/secret.jpg leads outside the story file's folder; not copied", {}},
        {"..", "../outside/secret.jpg", nullptr,
         "image ../outside/secret.jpg leads outside the story file's folder; not copied", {}},
        {"%2e%2e", "%2e%2e/outside/secret.jpg", nullptr,
         "image %2e%2e/outside/secret.jpg leads outside the story file's folder; not copied", {}},
        {"%2E%2E%2F", "%2E%2E%2Foutside%2Fsecret.jpg", nullptr,
         "image %2E%2E%2Foutside%2Fsecret.jpg leads outside the story file's folder; not copied", {}},
        {"..\\", "..\\outside\\secret.jpg", nullptr,
         "image ..\\outside\\secret.jpg leads outside the story file's folder; not copied", {}},
        {".. after a folder", "img/../../outside/secret.jpg", nullptr,
         "image img/../../outside/secret.jpg leads outside the story file's folder; not copied", {}},
        {"an absolute path", "/ABSOLUTE/outside/secret.jpg", nullptr,
         "image /ABSOLUTE/outside/secret.jpg leads outside the story file's folder; not copied", {}},
        {"an HTML file named .svg", "notes.svg",
         [](const fs::path& root) { Touch(root / "story" / "notes.svg", "<html><body><svg></svg></body></html>"); },
         "image notes.svg is no JPEG, GIF, PNG, WebP or SVG image; not copied", {}},
        {"a text named .jpg", "notes.jpg", [](const fs::path& root) { Touch(root / "story" / "notes.jpg", "text"); },
         "image notes.jpg is no JPEG, GIF, PNG, WebP or SVG image; not copied", {}},
        {"a folder named .jpg", "album.jpg",
         [](const fs::path& root) { fs::create_directory(root / "story" / "album.jpg"); },
         "image album.jpg is not a regular file; not copied", {}},
        {"a folder link inside the export folder", "pics/new.jpg",
         [](const fs::path& root) {
             fs::create_directories(root / "story" / "pics");
             Touch(root / "story" / "pics" / "new.jpg", Jpeg);
             // The export's own pics is a link out to outside, so copying pics/new.jpg through it
             // would write into outside.
             fs::create_directory_symlink("../outside", root / "site" / "pics");
         },
         "image pics/new.jpg: a folder on its way in the pages' folder is a symbolic link; not copied",
         {"pics -> ../outside"}},
        {"an image's copy gets fresh permissions, never more open than its own", "img/private.jpg",
         [](const fs::path& root) {
             fs::create_directories(root / "story" / "img");
             Touch(root / "story" / "img" / "private.jpg", Jpeg);
             // With 0750 on the source, the copy is expected as 0640 less the umask: the group may
             // read, but the execute bits are dropped.
             fs::permissions(root / "story" / "img" / "private.jpg", fs::perms(0750));
         },
         "", {"img/ d" + d, "img/private.jpg f" + FileMode(0640)}},
        {"a link inside the story's folder is copied as a file", "alias.svg",
         [](const fs::path& root) {
             fs::create_directories(root / "story" / "art");
             Touch(root / "story" / "art" / "logo.svg", Svg);
             // A relative link that stays inside the story folder; its target is copied as a
             // regular file named alias.svg with the usual mode.
             fs::create_symlink("art/logo.svg", root / "story" / "alias.svg");
         },
         "", {"alias.svg f" + f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds `root` from scratch, so links and files from an earlier case cannot
        // leak into the next one.
        const fs::path root = dir / "case";
        fs::remove_all(root);
        for (const char* folder : {"story", "outside", "site"})
            fs::create_directories(root / folder);
        Touch(root / "story" / "s.qor", "story");
        Touch(root / "outside" / "secret.jpg", Jpeg);
        if (c.prepare)
            c.prepare(root);
        // A snapshot of outside taken before the export; comparing it afterwards proves nothing
        // there was added, changed or re-permissioned.
        const std::vector<std::string> outside = Tree(root / "outside");
        Story story;
        std::string reference = c.reference;
        // "/ABSOLUTE" is 9 characters and is replaced by the real case folder, giving root +
        // "/outside/secret.jpg".
        if (reference.starts_with("/ABSOLUTE"))
            reference = root.string() + reference.substr(9);
        story.pages[0].message = "<IMG SRC=\"" + reference + "\">";

        const std::vector<SkippedImage> skipped =
                ExportStory(story, LinkStyle::Vertical, (root / "story" / "s.qor").string(),
                            (root / "site" / "index.htm").string(), ImageSource{(root / "story").string(), nullptr, TestSvg});

        std::string expectedSkipped = c.skipped;
        // The expected text gets the same substitution, since the report quotes the reference as
        // the page wrote it.
        if (c.reference != reference)
            expectedSkipped.replace(expectedSkipped.find(c.reference), std::strlen(c.reference), reference);
        EXPECT_EQ(Describe(skipped), expectedSkipped);
        // The story has content only on page 1, so the site always holds 01.htm and the index
        // besides whatever image entries the case expects.
        std::vector<std::string> site = {"01.htm f" + f, "index.htm f" + f};
        site.insert(site.end(), c.images.begin(), c.images.end());
        std::sort(site.begin(), site.end());
        EXPECT_EQ(Tree(root / "site"), site);
        EXPECT_EQ(Tree(root / "outside"), outside);
    }
}

// A private story or image makes private pages and copies: each new file
// gets the more private of its source's bits and the usual 0644. An export
// keeps the bits of a page written again; the preview's own folder does not.
TEST_F(StoryImagesTest, PagesAndCopiesAreNoMoreOpenThanTheirSources)
{
    const struct {
        const char* name;
        mode_t story;
        mode_t image;
        mode_t page;  // of index.htm and 01.htm
        mode_t copy;  // of img/a b.gif
    } cases[] = {
        {"an open story and image", 0644, 0644, 0644, 0644},
        {"a private story", 0600, 0644, 0600, 0600},
        {"a private image", 0644, 0600, 0644, 0600},
        {"a story for its group", 0640, 0664, 0640, 0640},
        {"an executable image", 0755, 0777, 0644, 0644},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again on every pass, since each case expects different bits on the story and the
        // image.
        fs::permissions(dir / "story" / "s.qor", fs::perms(c.story));
        fs::permissions(dir / "story" / "img" / "a b.gif", fs::perms(c.image));
        // stat follows links and keeps only the permission bits, which are compared with the
        // expected modes less the umask.
        const auto mode = [](const fs::path& path) {
            struct stat st{};
            ::stat(path.c_str(), &st);
            return st.st_mode & 0777;
        };
        const fs::path site = dir / "site";
        fs::remove_all(site);
        fs::create_directories(site);
        ExportStory(story, LinkStyle::Vertical, StoryPath(), (site / "index.htm").string(), Images());
        // A page gets the story's bits ANDed with 0644: a 0640 story gives 0640, and a 0755 story
        // gives 0644.
        EXPECT_EQ(mode(site / "index.htm"), c.page & ~Umask());
        EXPECT_EQ(mode(site / "01.htm"), c.page & ~Umask());
        // A copy gets story AND image AND 0644: a 0600 story with a 0644 image gives 0600, and a
        // 0640 story with a 0664 image gives 0640.
        EXPECT_EQ(mode(site / "img" / "a b.gif"), c.copy & ~Umask());

        // The preview: over an earlier preview of an open story too.
        const fs::path temp = dir / "Temp";
        fs::remove_all(temp);
        // The first preview leaves files made from the default ImageSource; the second, given the
        // story's bits through storyModes, must narrow the modes even though those files already
        // exist.
        WritePreview(story, LinkStyle::Vertical, temp.string(), Images());
        ImageSource images = Images();
        images.storyModes = c.story;
        WritePreview(story, LinkStyle::Vertical, temp.string(), images);
        EXPECT_EQ(mode(temp / "index.htm"), c.page & ~Umask());
        EXPECT_EQ(mode(temp / "img" / "a b.gif"), c.copy & ~Umask());
    }
    // A page written again keeps the bits its owner gave it.
    fs::permissions(dir / "site" / "01.htm", fs::perms(0604));
    fs::permissions(dir / "story" / "s.qor", fs::perms(0600));
    // The message changes so that page 1 is really rewritten; a new file from the 0600 story would
    // get 0600, but the existing file keeps 0604.
    story.pages[0].message += "changed";
    ExportStory(story, LinkStyle::Vertical, StoryPath(), PathOf("site/index.htm"), Images());
    struct stat st{};
    ::stat((dir / "site" / "01.htm").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
}

// A story of 99 pages whose messages are `size` bytes of `fill`.
Story FullStory(std::size_t size, char fill)
{
    Story story;
    // Every page gets a message, so an export writes all PageCount pages plus the index.
    for (Page& page : story.pages)
        page.message.assign(size, fill);
    return story;
}

// An export over an earlier one on a disk that fills up half way: every page
// is the earlier export's or the new one's, never new bytes on an old tail.
TEST_F(PageFilesTest, AnExportThatFillsTheDiskLeavesEveryPageWhole)
{
    const fs::path disk = dir / "disk";
    fs::create_directory(disk);
    // A 600k tmpfs gives a disk that is sure to fill up; the test is skipped wherever mount fails.
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=600k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    // The RAII guard detaches the mount on every way out of the test, early returns from failed
    // assertions included.
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};
    const std::string index = (disk / "index.htm").string();
    // 99 pages of about 1000 bytes fit in 600k; 99 pages of 9000 bytes, about 891k, cannot, so the
    // second export must fail part way through.
    const Story good = FullStory(1000, 'g');
    const Story big = FullStory(9000, 'b');
    ExportPages(good, LinkStyle::Vertical, index);

    std::string failed;
    try {
        ExportPages(big, LinkStyle::Vertical, index, &failed);
        ADD_FAILURE() << "the disk did not fill";
    } catch (const FileError& e) {
        // The failure must come from writing with ENOSPC, not from creating a file.
        EXPECT_EQ(e.step(), FileError::Step::Write);
        EXPECT_EQ(e.errorNumber(), ENOSPC);
    }
    EXPECT_FALSE(failed.empty());
    int replaced = 0;
    for (int n = 1; n <= PageCount; ++n) {
        const std::string page = Read(disk / StoryPageFileName(n));
        // A page counts as new only if all of its bytes match the big story's page; anything else
        // must match the good export exactly.
        const bool isNew = page == PageFileBytes(BuildStoryPage(big, n, LinkStyle::Vertical));
        replaced += isNew;
        EXPECT_TRUE(isNew || page == PageFileBytes(BuildStoryPage(good, n, LinkStyle::Vertical))) << n;
    }
    // Some pages were replaced and some were not, so the disk really filled up part way.
    EXPECT_GT(replaced, 0);
    EXPECT_LT(replaced, PageCount);
    // 99 pages plus the index make 100 names; any extra entry would be a partial file left behind.
    EXPECT_EQ(Names(disk).size(), 100u) << "no half-written file is left beside the pages";
}

} // namespace
} // namespace qor
