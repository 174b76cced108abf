/*
 * Tests CheckStory, which turns a story and its folder into an ordered list of findings, each with
 * a page, severity, type, slot and text. Most cases start from TwoPageLoop, apply one change, and
 * compare every finding in order by page, severity, type and slot, then look for a piece of the
 * first finding's text. The ImageFolder fixture builds a fresh temporary folder before each test,
 * with real files, a subfolder, a folder named like an image and two symbolic links, so the image
 * checks run against a real file system. Separate tests cover finding order and counts, the empty
 * folder path, the Shift JIS converter hook, and the helpers MessageImageNames, LinkImageName and
 * FindingTypeKey.
 */
#include "story/story_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace qor {

// Found by the test printer through the argument's namespace.
void PrintTo(const Finding& f, std::ostream* os)
{
    *os << "page " << f.page << " " << SeverityName(f.severity) << " " << FindingTypeKey(f.type)
        << " slot " << f.slot << " \"" << f.text << "\"";
}

namespace {

namespace fs = std::filesystem;

// A story whose first two pages lead to each other: it checks clean.
Story TwoPageLoop()
{
    Story story;
    story.pages[0].message = "start";
    // Pages are indexed from 0 but targets count from 1, so target 2 is pages[1] and target 1 is
    // pages[0]; findings report the same 1-based page numbers.
    story.pages[0].links[0] = {"go", 2};
    story.pages[1].message = "second";
    story.pages[1].links[0] = {"back", 1};
    return story;
}

// The parts of a Finding that are matched exactly; the finding's text is checked only by
// substring, through CheckCase::textPart.
struct Expected {
    int page;
    Severity severity;
    FindingType type;
    int slot;
};

// Lets EXPECT_EQ compare a Finding with an Expected; the text field is not compared here.
bool operator==(const Finding& f, const Expected& e)
{
    return f.page == e.page && f.severity == e.severity && f.type == e.type && f.slot == e.slot;
}

// Gives gtest a readable form of an Expected in failure messages instead of a raw byte dump.
void PrintTo(const Expected& e, std::ostream* os)
{
    *os << "page " << e.page << " " << SeverityName(e.severity) << " " << FindingTypeKey(e.type)
        << " slot " << e.slot;
}

// One row of the table: a named change to the two-page story and the findings it must produce, in
// order.
struct CheckCase {
    const char* name;
    std::function<void(Story&)> change;  // applied to TwoPageLoop
    std::vector<Expected> expected;
    // Only checked when there is at least one finding, and only against the first one.
    const char* textPart;  // a piece of the first finding's text
};

class ImageFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name keep concurrent runs and different tests from sharing one
        // folder.
        folder = fs::temp_directory_path() / ("qor_check_" + std::to_string(::getpid()) + "_"
                                              + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears leftovers of an earlier run with the same name, since create_symlink throws if
        // its link path already exists.
        fs::remove_all(folder);
        fs::create_directories(folder / "img");
        // Content does not matter, only that the files exist; "a b.jpg" serves the cases with a
        // blank in the name.
        for (const char* name : {"door.jpg", "img/key.gif", "a b.jpg"})
            std::ofstream(folder / name) << "x";
        fs::create_directories(folder / "dir.jpg");  // a folder is no image
        // The absolute target lies outside the story folder; LinkOutOfTheFolder expects
        // ImageOutsideFolder for it.
        fs::create_symlink("/etc/passwd", folder / "passwd.jpg");  // a link out of the folder
        // A relative link that stays inside the folder; LinkInsideTheFolder expects no finding for
        // it.
        fs::create_symlink("door.jpg", folder / "alias.jpg");
    }
    void TearDown() override { fs::remove_all(folder); }

    // Every table case checks against this fixture's folder, so image names resolve relative to
    // it.
    std::vector<Finding> Check(const Story& story) const { return CheckStory(story, folder.string()); }

    fs::path folder;
};

// Joins the folder fixture with the parameter, so each table case gets its own freshly built
// folder.
class StoryCheckTable : public ImageFolder, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(StoryCheckTable, FindsExactlyTheExpectedFindings)
{
    const CheckCase& c = GetParam();
    Story story = TwoPageLoop();
    c.change(story);
    const std::vector<Finding> findings = Check(story);
    // Stops before indexing past either vector and prints all findings when the counts differ.
    ASSERT_EQ(findings.size(), c.expected.size()) << ::testing::PrintToString(findings);
    for (std::size_t i = 0; i < findings.size(); ++i)
        EXPECT_EQ(findings[i], c.expected[i]) << "finding " << i;
    if (!findings.empty()) {
        EXPECT_NE(findings[0].text.find(c.textPart), std::string::npos) << findings[0].text;
    }
}

// Short aliases keep the table rows narrow.
constexpr Severity E = Severity::Error;
constexpr Severity W = Severity::Warning;
constexpr Severity N = Severity::Note;

// Slots count links from 1 (links[2] is slot 3), and slot 0 stands for the message or the timer.
const CheckCase checkCases[] = {
    {"Clean", [](Story&) {}, {}, ""},
    {"LinkToEmptyPage", [](Story& s) { s.pages[1].links[2] = {"on", 12}; },
     {{2, E, FindingType::LinkToEmptyPage, 3}}, "リンク3の行き先 12 ページには内容がありません"},
    {"EmptyTextLinkIsNotLooked", [](Story& s) { s.pages[1].links[2] = {"", 0}; }, {}, ""},
    {"LinkTargetAbove99", [](Story& s) { s.pages[0].links[4] = {"far", 100}; },
     {{1, E, FindingType::TargetOutOfRange, 5}}, "100"},
    {"LinkTargetZero", [](Story& s) { s.pages[0].links[1] = {"none", 0}; },
     {{1, E, FindingType::TargetOutOfRange, 2}}, "リンク2の行き先 0"},
    {"TimerToEmptyPage",
     [](Story& s) {
         // A two-second timer counts as running, so its empty target 50 gives TimerToEmptyPage on
         // slot 0.
         s.pages[1].timerSeconds = 2;
         s.pages[1].timerTarget = 50;
     },
     {{2, E, FindingType::TimerToEmptyPage, 0}}, "タイマーの行き先 50"},
    {"TimerTargetOutOfRange",
     [](Story& s) {
         s.pages[1].timerSeconds = 30;
         // 101 is past the last page, which gives TargetOutOfRange rather than an empty-page
         // error.
         s.pages[1].timerTarget = 101;
     },
     {{2, E, FindingType::TargetOutOfRange, 0}}, "101"},
    {"TimerThatClosesIsFine",
     [](Story& s) {
         s.pages[1].timerSeconds = 30;
         // A timer that closes the story is accepted with no finding.
         s.pages[1].timerTarget = CloseTarget;
     },
     {}, ""},
    {"ShortTimerToEmptyPageRunsNever",
     [](Story& s) {
         // A timer of 0 seconds is treated as never firing, so its empty target 50 is not
         // reported.
         s.pages[1].timerSeconds = 0;
         s.pages[1].timerTarget = 50;
     },
     {}, ""},
    {"LinkTextThatBrokeThePageScript",
     [](Story& s) {
         // The trailing backslash gives LinkTextMended on slot 1; slot 2's quoted markup adds no
         // finding, so exactly one is expected.
         s.pages[1].links[0].text = "back\\";
         s.pages[1].links[1] = {"<FONT color=\"red\">ok</FONT>", 1};  // the quote rule alone was enough
     },
     {{2, W, FindingType::LinkTextMended, 1}}, "リンク1の \\ や </script"},
    {"OneSecondTimer", [](Story& s) { s.pages[0].timerSeconds = 1; },
     {{1, W, FindingType::OneSecondTimer, 0}}, "1 秒"},
    {"FirstPageEmpty",
     [](Story& s) {
         // Clearing page 1 gives FirstPageEmpty, and with page 2 now linking only to itself
         // nothing leads to it, so it is Unreachable too.
         s.pages[0] = Page{};
         s.pages[1].links[0].target = 2;
     },
     {{1, E, FindingType::FirstPageEmpty, 0}, {2, W, FindingType::Unreachable, 0}}, "01.htm"},
    {"Unreachable",
     [](Story& s) {
         // Page 7 has content and a way out but nothing leads to it, so it gets Unreachable and no
         // Ending note.
         s.pages[6].message = "lost";
         s.pages[6].links[0] = {"home", 1};
     },
     {{7, W, FindingType::Unreachable, 0}}, "来ません"},
    {"ReachedByTimerOnly",
     [](Story& s) {
         s.pages[6].message = "by timer";
         s.pages[6].links[0] = {"home", 1};
         // A five-second timer on page 2 counts as a path to page 7, so no finding is expected.
         s.pages[1].timerSeconds = 5;
         s.pages[1].timerTarget = 7;
     },
     {}, ""},
    {"OneSecondTimerReachesNothing",
     [](Story& s) {
         s.pages[6].message = "by timer";
         s.pages[6].links[0] = {"home", 1};
         // A one-second timer is warned about and does not count as a path, so page 7 stays
         // unreachable.
         s.pages[1].timerSeconds = 1;
         s.pages[1].timerTarget = 7;
     },
     {{2, W, FindingType::OneSecondTimer, 0}, {7, W, FindingType::Unreachable, 0}}, "1 秒"},
    {"LinkWithoutTextReachesNothing",
     [](Story& s) {
         s.pages[6].message = "hidden";
         s.pages[6].links[0] = {"home", 1};
         // A link with empty text is not followed, so its target 7 does not make page 7 reachable.
         s.pages[1].links[1] = {"", 7};
     },
     {{7, W, FindingType::Unreachable, 0}}, "来ません"},
    {"Ending", [](Story& s) { s.pages[1].links[0] = {}; },
     {{2, N, FindingType::Ending, 0}}, "エンディング"},
    {"TimerIsAWayOut",
     [](Story& s) {
         s.pages[1].links[0] = {};
         // With its only link cleared page 2 would be an Ending; a timer that closes counts as a
         // way out, so no note appears.
         s.pages[1].timerSeconds = 10;
         s.pages[1].timerTarget = CloseTarget;
     },
     {}, ""},
    {"MissingLinkImage", [](Story& s) { s.pages[1].links[1] = {"gate.jpg", 1}; },
     {{2, W, FindingType::MissingImage, 2}}, "リンク2の画像 gate.jpg"},
    {"LinkImageBesideStory", [](Story& s) { s.pages[1].links[1] = {"door.jpg", 1}; }, {}, ""},
    {"LinkImageInSubfolder", [](Story& s) { s.pages[1].links[1] = {"img/key.gif", 1}; }, {}, ""},
    {"UpperCaseExtensionIsNoImage", [](Story& s) { s.pages[1].links[1] = {"GATE.JPG", 1}; }, {}, ""},
    {"FolderIsNoImage", [](Story& s) { s.pages[1].links[1] = {"dir.jpg", 1}; },
     {{2, W, FindingType::MissingImage, 2}}, "dir.jpg"},
    {"MissingMessageImage",
     [](Story& s) { s.pages[0].message = "<img src=\"gone.png\" width=3>::<IMG SRC=door.jpg>"; },
     {{1, W, FindingType::MissingImage, 0}}, "メッセージの画像 gone.png"},
    {"MessageImagesFound",
     [](Story& s) { s.pages[0].message = "<IMG SRC='a b.jpg'><IMG SRC=img\\key.gif><IMG SRC=a%20b.jpg>"; },
     {}, ""},
    {"WebImagesAreNotLooked",
     [](Story& s) { s.pages[0].message = "<IMG SRC=http://x.example/a.jpg><IMG SRC=https://x.example/b.gif>"; },
     {}, ""},
    {"ImageAboveTheFolder", [](Story& s) { s.pages[0].message = "<IMG SRC=../door.jpg>"; },
     {{1, W, FindingType::ImageOutsideFolder, 0}},
     "メッセージの画像 ../door.jpg はストーリーのフォルダの外を指しているので使えません"},
    {"ImageAboveTheFolderEncoded", [](Story& s) { s.pages[0].message = "<IMG SRC=%2e%2e\\door.jpg>"; },
     {{1, W, FindingType::ImageOutsideFolder, 0}}, "%2e%2e\\door.jpg"},
    {"AbsoluteImage", [](Story& s) { s.pages[1].links[1] = {"/etc/passwd.jpg", 1}; },
     {{2, W, FindingType::ImageOutsideFolder, 2}}, "リンク2の画像 /etc/passwd.jpg"},
    {"LinkOutOfTheFolder", [](Story& s) { s.pages[1].links[1] = {"passwd.jpg", 1}; },
     {{2, W, FindingType::ImageOutsideFolder, 2}}, "passwd.jpg"},
    {"LinkInsideTheFolder", [](Story& s) { s.pages[1].links[1] = {"alias.jpg", 1}; }, {}, ""},
    {"SameMissingImageOnceAPage",
     [](Story& s) { s.pages[0].message = "<IMG SRC=gone.gif><IMG SRC=gone.gif>"; },
     {{1, W, FindingType::MissingImage, 0}}, "gone.gif"},
};

// Names each instance after its case, so a failure shows e.g.
// Stories/StoryCheckTable.FindsExactlyTheExpectedFindings/Unreachable; gtest needs the names
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stories, StoryCheckTable, ::testing::ValuesIn(checkCases),
                         [](const ::testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

TEST_F(ImageFolder, FindingsComeInPageOrderWithErrorsFirst)
{
    Story story = TwoPageLoop();
    story.pages[1].links[0] = {"gate.jpg", 40};  // missing image and a link to an empty page
    story.pages[1].timerSeconds = 1;
    // Page 31 has content but no links and nothing leads to it, so it yields both Unreachable and
    // Ending.
    story.pages[30].message = "stray";
    const std::vector<Finding> findings = Check(story);
    // Findings are sorted by page, and within page 2 the error precedes the warnings although both
    // slot-1 findings come from the same link.
    const std::vector<Expected> expected = {
        {2, E, FindingType::LinkToEmptyPage, 1},
        {2, W, FindingType::MissingImage, 1},
        {2, W, FindingType::OneSecondTimer, 0},
        {31, W, FindingType::Unreachable, 0},
        {31, N, FindingType::Ending, 0},
    };
    ASSERT_EQ(findings.size(), expected.size()) << ::testing::PrintToString(findings);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(findings[i], expected[i]) << "finding " << i;
    // CountFindings tallies by severity: of the five findings above, one error, three warnings and
    // one note.
    const FindingCounts counts = CountFindings(findings);
    EXPECT_EQ(counts.errors, 1);
    EXPECT_EQ(counts.warnings, 3);
    EXPECT_EQ(counts.notes, 1);
}

TEST_F(ImageFolder, ImagesAreNotLookedForWithoutAStoryFolder)
{
    Story story = TwoPageLoop();
    story.pages[0].message = "<IMG SRC=gone.jpg>";
    // An empty folder path turns the image checks off, so gone.jpg, which would otherwise be
    // MissingImage, yields nothing.
    EXPECT_TRUE(CheckStory(story, "").empty());
}

TEST_F(ImageFolder, ShiftJisImageNamesGoThroughTheConverter)
{
    // "扉.jpg": 0x94 0xE0 is one character; the converter stands in for the
    // code-page conversion of the caller.
    std::ofstream(folder / "\xE6\x89\x89.jpg") << "x";
    Story story = TwoPageLoop();
    // The converter below maps these two leading bytes to the UTF-8 name of the file just written,
    // so this image is found.
    story.pages[1].links[0].text = "\x94\xE0.jpg";
    story.pages[1].links[1] = {"\x8C\xAE.gif", 1};  // "鍵.gif", not in the folder
    // Replaces only the two byte pairs this test uses and passes anything else through unchanged.
    const SjisToUtf8 toUtf8 = [](std::string_view s) {
        std::string out(s);
        if (out.starts_with("\x94\xE0"))
            out.replace(0, 2, "\xE6\x89\x89");
        if (out.starts_with("\x8C\xAE"))
            out.replace(0, 2, "\xE9\x8D\xB5");
        return out;
    };
    // The converter is the optional third argument; the two-argument call below runs without one.
    const std::vector<Finding> findings = CheckStory(story, folder.string(), toUtf8);
    ASSERT_EQ(findings.size(), 1u) << ::testing::PrintToString(findings);
    EXPECT_EQ(findings[0], (Expected{2, W, FindingType::MissingImage, 2}));
    // The finding shows the converted UTF-8 name, not the Shift JIS bytes.
    EXPECT_NE(findings[0].text.find("\xE9\x8D\xB5.gif"), std::string::npos) << findings[0].text;

    // Without a converter the name is shown escaped, never as broken UTF-8.
    const std::vector<Finding> raw = CheckStory(story, folder.string());
    // Without conversion neither name matches a file, so both links give MissingImage and the
    // second finding is slot 2's.
    ASSERT_EQ(raw.size(), 2u);
    // Non-ASCII bytes appear as \x escapes, two hex digits each.
    EXPECT_NE(raw[1].text.find("\\x8C\\xAE.gif"), std::string::npos) << raw[1].text;
}

// A message and the image names MessageImageNames should return for it, in order.
struct ImageNameCase {
    const char* message;
    std::vector<std::string> names;
};

TEST(MessageImageNames, TakeTheValueAfterEachImageTag)
{
    // The tag match ignores case, quotes are optional, blanks after "=" are skipped, an unquoted
    // value ends at a blank or ">", and an unterminated value runs to the end of the message.
    const ImageNameCase cases[] = {
        {"", {}},
        {"<IMG SRC=a.jpg>", {"a.jpg"}},
        {"<img src=a.jpg border=0>", {"a.jpg"}},
        {"<Img Src=\"x y.gif\">", {"x y.gif"}},
        {"<IMG SRC='q.jpg'>::<IMG SRC=r.gif>", {"q.jpg", "r.gif"}},
        {"<IMG SRC= b.jpg>", {"b.jpg"}},
        {"<IMG SRC=unterminated.jpg", {"unterminated.jpg"}},
        {"<IMG SRC=\"open", {"open"}},
        // "ソ" ends in 0x5C; the name keeps both of its bytes.
        {"<IMG SRC=\x83\x5C.jpg>", {"\x83\x5C.jpg"}},
        {"<IMGSRC=a.jpg>", {}},
    };
    // Streams the message on failure so the failing row is visible.
    for (const ImageNameCase& c : cases)
        EXPECT_EQ(MessageImageNames(c.message), c.names) << c.message;
}

TEST(LinkImageName, FollowsTheImageRuleOfTheGame)
{
    // A plain link text counts as an image name only with a lower-case .jpg or .gif in it, the
    // whole text being returned; an image tag in the text gives its source whatever the extension.
    const std::pair<const char*, const char*> cases[] = {
        {"door.jpg", "door.jpg"},
        {"key.gif", "key.gif"},
        {"DOOR.JPG", ""},
        {"plain text", ""},
        {"door.jpg.bak", "door.jpg.bak"},
        {"a door.jpg", "a"},  // the browser ends the unquoted value at the blank
        {"\x83\x5C.jpg", "\x83\x5C.jpg"},
        // An image tag as the link text shows its image.
        {"<IMG SRC=door.png border=0>", "door.png"},
        {"Go <img src=\"a b.webp\"> on", "a b.webp"},
    };
    // Each pair is a link text and the name expected from it, empty when the text is no image.
    for (const auto& [text, name] : cases)
        EXPECT_EQ(LinkImageName(text), name) << text;
}

// Pins the key of each of the ten types tested, so a renamed key fails here.
TEST(FindingTypeKey, IsStableForEveryType)
{
    EXPECT_STREQ(FindingTypeKey(FindingType::LinkToEmptyPage), "link-to-empty-page");
    EXPECT_STREQ(FindingTypeKey(FindingType::TargetOutOfRange), "target-out-of-range");
    EXPECT_STREQ(FindingTypeKey(FindingType::TimerToEmptyPage), "timer-to-empty-page");
    EXPECT_STREQ(FindingTypeKey(FindingType::FirstPageEmpty), "first-page-empty");
    EXPECT_STREQ(FindingTypeKey(FindingType::Unreachable), "unreachable");
    EXPECT_STREQ(FindingTypeKey(FindingType::OneSecondTimer), "one-second-timer");
    EXPECT_STREQ(FindingTypeKey(FindingType::MissingImage), "missing-image");
    EXPECT_STREQ(FindingTypeKey(FindingType::ImageOutsideFolder), "image-outside-folder");
    EXPECT_STREQ(FindingTypeKey(FindingType::LinkTextMended), "link-text-mended");
    EXPECT_STREQ(FindingTypeKey(FindingType::Ending), "ending");
}

} // namespace
} // namespace qor
