// Passages made pages: every link form, timers, the ending passage, the
// numbering rules and the refusals.
#include <gtest/gtest.h>

#include "problem_text.h"
#include "twine/twee_reader.h"
#include "twine/twine_import.h"

namespace qor::twine {
// Defined in the link's own namespace so that gtest finds it by argument-dependent lookup and
// prints a failing link list as {text -> target} instead of raw bytes.
void PrintTo(const PassageLink& link, std::ostream* os)
{
    *os << "{" << link.text << " -> " << link.target << "}";
}
} // namespace qor::twine

namespace {

using qor::twine::PassageLink;
using qor::twine::ReadPassageText;

// Each case gives a passage's text, the links expected in the order they appear, and the message
// lines expected once links are replaced by their text; a line holding only links and blanks is
// expected to leave no message line.
TEST(TwineImportTest, readsEveryLinkFormInOrderOfAppearance)
{
    // An empty message vector means the text is expected to leave no prose at all.
    struct Case {
        const char* text;
        std::vector<PassageLink> links;
        std::vector<std::string> message;
    };
    // The escaping cases show the rule for a passage name used as link text: "<" becomes "&lt;"
    // and ">" stays, and "&" is escaped only where it starts an entity, so "A&amp;B" becomes
    // "A&amp;amp;B" while "Tom & " keeps its bare "&".
    const Case cases[] = {
        {"[[Hall]]", {{"Hall", "Hall"}}, {}},
        {"[[Go in->Hall]]", {{"Go in", "Hall"}}, {}},
        {"[[a->b->Hall]]", {{"a->b", "Hall"}}, {}},            // rightmost ->
        {"[[Hall<-Go in]]", {{"Go in", "Hall"}}, {}},
        {"[[Hall<-a<-b]]", {{"a<-b", "Hall"}}, {}},            // leftmost <-
        {"[[a<-b->Hall]]", {{"a<-b", "Hall"}}, {}},            // -> before <-
        {"[[Go in|Hall]]", {{"Go in", "Hall"}}, {}},
        {"[[a|b|Hall]]", {{"a|b", "Hall"}}, {}},               // rightmost |
        {"[[Go->Hall][$x to 1]]", {{"Go", "Hall"}}, {}},       // a setter is passed over
        {"[[a->]]", {{"a->", "a->"}}, {}},                     // nothing after the divider
        // A passage's name showing as the link's text is plain text: escaped where it would be markup.
        {"[[<b>Hall</b>]]", {{"&lt;b>Hall&lt;/b>", "<b>Hall</b>"}}, {}},
        {"(link-goto: \"A&amp;B\")", {{"A&amp;amp;B", "A&amp;B"}}, {}},
        {"[[<b>Go</b>->Hall]]", {{"<b>Go</b>", "Hall"}}, {}},   // a link's own text is the author's markup
        {"Go [[Tom & <i>Jerry</i>]].", {{"Tom & &lt;i>Jerry&lt;/i>", "Tom & <i>Jerry</i>"}}, {"Go Tom & &lt;i>Jerry&lt;/i>."}},
        {"(link-goto: \"Go in\", \"Hall\")", {{"Go in", "Hall"}}, {}},
        {"(link-goto:'Hall')", {{"Hall", "Hall"}}, {}},
        {"(link-goto: \"a]\\\"b\\\\\", \"9\")", {{"a]\"b\\", "9"}}, {}},
        {"[[A]] [[B->2]]\n(link-goto: \"C\", \"3\")", {{"A", "A"}, {"B", "2"}, {"C", "3"}}, {}},
        {"Walk [[north->N]] or stay.", {{"north", "N"}}, {"Walk north or stay."}},
        {"(link-goto: \"x\"", {}, {"(link-goto: \"x\""}},    // not a call: prose
        {"[[unclosed", {}, {"[[unclosed"}},
    };
    for (const Case& c : cases) {
        const qor::twine::ReadPassage read = ReadPassageText(c.text);
        EXPECT_EQ(read.links, c.links) << c.text;
        EXPECT_EQ(read.messageLines, c.message) << c.text;
        // None of these link forms may be mistaken for a timer line.
        EXPECT_EQ(read.timerTarget, "") << c.text;
    }
}

// Each line follows a first line "text". A timer is taken only when the whole line, blanks aside,
// is an after/go-to with a literal target and a whole number of seconds: 3000ms gives 3, while
// 1500ms, trailing prose or a variable target give no timer.
TEST(TwineImportTest, takesATimerLineAloneAndLeavesOthersInTheMessage)
{
    struct Case {
        const char* line;
        int seconds;
        const char* target;
    };
    const Case cases[] = {
        {"(after: 5s)[(go-to: \"12\")]", 5, "12"},
        {"  (after:2s) [ (go-to:'閉じる') ]  ", 2, "閉じる"},
        {"(after: 3000ms)[(go-to: \"x\")]", 3, "x"},
        {"(after: 1500ms)[(go-to: \"x\")]", 0, ""},
        {"(after: 5s)[(go-to: \"x\")] and more", 0, ""},
        {"(after: 5s)[(go-to: $x)]", 0, ""},
    };
    for (const Case& c : cases) {
        const qor::twine::ReadPassage read = ReadPassageText(std::string("text\n") + c.line);
        EXPECT_EQ(read.timerSeconds, c.seconds) << c.line;
        EXPECT_EQ(read.timerTarget, c.target) << c.line;
        // A line not taken as a timer stays in the message beside "text", making 2 lines; a timer
        // line is removed, leaving 1.
        EXPECT_EQ(read.messageLines.size(), c.target[0] == 0 ? 2u : 1u) << c.line;
    }
}

// A Twee read failure is reported, but the conversion still runs on whatever story the read
// returned, so the caller's own checks show what followed.
qor::twine::ImportResult Import(const std::string& twee)
{
    const qor::twine::TwineReadResult read = qor::twine::ReadTwee(twee);
    EXPECT_TRUE(read.ok()) << Described(read.error);
    return qor::twine::StoryFromTwine(read.story);
}

// The page each passage's text "P<name>" landed on, 0 for none.
int PageOf(const qor::Story& story, const std::string& name)
{
    // Pages are numbered from 1 but stored from index 0, and each passage's text is "P" plus its
    // name, so its page is found by message.
    for (int n = 1; n <= qor::PageCount; ++n) {
        if (story.pages[n - 1].message == "P" + name)
            return n;
    }
    return 0;
}

// The cases show that when StoryData's start is "1", names from 1 to 99 keep their number as page,
// and other names take free pages; otherwise the start passage, or one named "Start", comes first,
// and the rest follow in file order.
TEST(TwineImportTest, numbersPagesByNameOnlyForAnExportElseStartFirstThenFileOrder)
{
    struct Case {
        const char* storyData;  // StoryData's JSON, or nothing
        std::vector<std::string> names;
        std::vector<int> pages;
    };
    const Case cases[] = {
        {"{\"start\": \"1\"}", {"5", "1", "99"}, {5, 1, 99}},
        {"{\"start\": \"2\"}", {"5", "2", "99"}, {2, 1, 3}},
        {"{\"start\": \"1\"}", {"1", "02"}, {1, 2}},          // a leading zero is no page number
        {"{\"start\": \"1\"}", {"1", "100"}, {1, 2}},
        {"{\"start\": \"1\"}", {"1", "1"}, {1, 1}},           // the second "1" is passed over as page 1's twin
        {"", {"1", "2"}, {1, 2}},                             // without start: file order
        {"", {"Hall", "Start", "Yard"}, {2, 1, 3}},
        {"{\"start\": \"Yard\"}", {"Hall", "Start", "Yard"}, {2, 3, 1}},
        {"{\"start\": \"Gone\"}", {"Hall", "Yard"}, {1, 2}},  // a start not there: the first
    };
    for (const Case& c : cases) {
        // The StoryData passage is written only when a case gives JSON.
        std::string twee = std::string(c.storyData).empty() ? "" : ":: StoryData\n" + std::string(c.storyData) + "\n";
        for (const std::string& name : c.names)
            twee += ":: " + name + "\nP" + name + "\n";
        const qor::twine::ImportResult result = Import(twee);
        ASSERT_TRUE(result.ok()) << twee << Described(result.error);
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            // A later passage with the first one's name is passed over by the import; its text
            // equals the first's, so checking it would only check page 1 again.
            if (i > 0 && c.names[i] == c.names[0])
                continue;
            EXPECT_EQ(PageOf(*result.story, c.names[i]), c.pages[i]) << twee << " passage " << c.names[i];
        }
    }
}

TEST(TwineImportTest, makesLinksTimersAndTheEndingPassageIntoPageMoves)
{
    // The Twee covers a title, a window size in StoryData, a tagged passage, a timer to a passage
    // tagged qor-close, and passages tagged script and stylesheet, which must not become pages or
    // yield links.
    const qor::twine::ImportResult result = Import(
        ":: StoryTitle\n館の\"秘密\"\n"
        ":: StoryData\n{\"start\": \"Hall\", \"qor-window\": \"480,400\"}\n"
        ":: Hall [dark]\nThe hall 😀.\n<b>Old</b> [[stairs->Up]] here.\n\n[[Go up->Up]]\n[[Yard]]\n"
        "(after: 4s)[(go-to: \"End\")]\n\n"
        ":: Up\nUpstairs.\n(after: 2s)[(go-to: \"Hall\")]\n"
        ":: Code [script]\n[[Nowhere]]\n"
        ":: Look [stylesheet]\nbody {}\n"
        ":: End [qor-close]\nおわり\n");
    ASSERT_TRUE(result.ok()) << Described(result.error);
    const qor::Story& story = *result.story;
    EXPECT_EQ(story.title, "\x8A\xD9\x82\xCC\"\x94\xE9\x96\xA7\"");
    // The qor-window value "480,400" is split into width and height.
    EXPECT_EQ(story.width, 480);
    EXPECT_EQ(story.height, 400);
    const qor::Page& hall = story.pages[0];
    // Message lines are joined with "::"; the emoji becomes a numeric character reference; the
    // inline link keeps its text "stairs"; and the blank line, the link-only lines and the timer
    // line are dropped.
    EXPECT_EQ(hall.message, "The hall &#128512;.::<b>Old</b> stairs here.");
    // Links are in the order they appear: "stairs" and "Go up" both go to Up on page 2, and "Yard"
    // takes page 3. The two unused slots are written here with text "" and target 1.
    const std::array<qor::Link, qor::LinkCount> links{
        {{"stairs", 2}, {"Go up", 2}, {"Yard", 3}, {"", 1}, {"", 1}}};
    EXPECT_EQ(hall.links, links);
    EXPECT_EQ(hall.timerSeconds, 4);
    // A timer to the qor-close passage becomes the close target, not a page.
    EXPECT_EQ(hall.timerTarget, qor::CloseTarget);
    EXPECT_EQ(story.pages[1].message, "Upstairs.");
    // Up's timer returns to Hall, the start, which is page 1.
    EXPECT_EQ(story.pages[1].timerTarget, 1);
    EXPECT_EQ(story.pages[2], qor::Page{});  // Yard: a link to a passage not there
    // Page 4 stays empty: the qor-close passage End takes no page of its own.
    EXPECT_EQ(story.pages[3], qor::Page{});
    // Only the missing Yard is warned about; [[Nowhere]] in the script passage is not.
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_EQ(result.warnings[0].Describe(), "passage \"Hall\" links to \"Yard\", which is not there: it leads to empty page 3");
}

// A story's name is plain text in Twine, the title HTML in every page here:
// it comes in escaped, so it shows as written and never becomes markup.
TEST(TwineImportTest, theStorysNameComesInAsTheTextItShows)
{
    // As with link text, "<" is escaped and ">" kept, and "&" is escaped only where it starts an
    // entity, whether named or numeric.
    const std::pair<const char*, const char*> cases[] = {
        {"</title><script>alert(1)</script>", "&lt;/title>&lt;script>alert(1)&lt;/script>"},
        {"Tom & Jerry -> home", "Tom & Jerry -> home"},
        {"A &amp; B", "A &amp;amp; B"},
        {"&#128512;", "&amp;#128512;"},
    };
    for (const auto& [name, title] : cases) {
        const qor::twine::ImportResult result = Import(std::string(":: StoryTitle\n") + name + "\n:: Start\nx\n");
        ASSERT_TRUE(result.ok()) << name;
        EXPECT_EQ(result.story->title, title) << name;
    }
}

// The author's HTML stays the author's, but what of it runs or restyles the
// whole page is named, passage by passage.
TEST(TwineImportTest, namesEveryPassageWhoseHtmlRunsOrRestylesThePage)
{
    // Warnings are expected per page passage, naming each risky tag or event attribute once,
    // lowercased, in the order found. "onion", <scripture>, a <script> inside a quoted value or a
    // comment, and the script-tagged passage raise nothing.
    const qor::twine::ImportResult result = Import(
        ":: Start\n<script>alert(1)</script><IFRAME src=x></iframe>[[Next]]\n"
        ":: Next\n<img src=a.png onerror=\"alert(1)\" ONCLICK=x> <b>plain</b> onion one two\n[[Last]]\n"
        ":: Last\n<style>button{display:none}</style><meta http-equiv=refresh><object data=x></object>"
        "<scripture>not one</scripture><p title=\"<script>\">quoted</p><!-- <script> -->\n"
        ":: Code [script]\n<script>not a page</script>\n");
    ASSERT_TRUE(result.ok()) << Described(result.error);
    std::vector<std::string> described;
    for (const qor::twine::Problem& warning : result.warnings)
        described.push_back(warning.Describe());
    EXPECT_EQ(described, (std::vector<std::string>{
        "passage \"Start\" holds <script>, <iframe>: it runs in the classic pages; the one-file game blocks it",
        "passage \"Next\" holds onerror=, onclick=: it runs in the classic pages; the one-file game blocks it",
        "passage \"Last\" holds <style>, <meta>, <object>: it runs in the classic pages; the one-file game blocks it",
    }));
    // The markup itself is kept unchanged; only the link is replaced by its text.
    EXPECT_EQ(result.story->pages[0].message, "<script>alert(1)</script><IFRAME src=x></iframe>Next");
}

// With start "1" marking the numbering by name, the missing "7" is expected on page 7, while the
// missing "Elsewhere" is expected on page 8. Each missing target adds one warning.
TEST(TwineImportTest, aMissingTargetNamedByNumberInAnExportIsThatPage)
{
    const qor::twine::ImportResult result =
        Import(":: StoryData\n{\"start\": \"1\"}\n:: 1\n[[a->7]]\n[[b->Elsewhere]]\n:: 2\nx\n");
    ASSERT_TRUE(result.ok()) << Described(result.error);
    EXPECT_EQ(result.story->pages[0].links[0].target, 7);
    EXPECT_EQ(result.story->pages[0].links[1].target, 8);
    EXPECT_EQ(result.warnings.size(), 2u);
}

TEST(TwineImportTest, refusesWhatNoStoryCanHoldNamingIt)
{
    // The 100 passages are one more than the 99 pages a story holds.
    std::string manyPassages;
    for (int i = 1; i <= 100; ++i)
        manyPassages += ":: P" + std::to_string(i) + "\nx\n";
    std::string manyTargets;
    // 20 passages, each linking 5 distinct missing targets, need 20 + 100 = 120 pages.
    for (int i = 1; i <= 20; ++i) {
        manyTargets += ":: Q" + std::to_string(i) + "\n";
        for (char k = 'a'; k <= 'e'; ++k)
            manyTargets += "[[T" + std::to_string(i) + k + "]]\n";
    }
    const std::pair<std::string, const char*> cases[] = {
        {manyPassages, "100 passages would be pages, a story holds at most 99"},
        {":: A\n[[1]]\n[[2]]\n[[3]]\nand [[4]]\n[[5]]\n(link-goto: \"6\")\n",
         "passage \"A\" has 6 links, a page holds at most 5"},
        {manyTargets, "its passages and the passages its links name but it lacks would take 120 pages, "
                      "a story holds at most 99"},
    };
    for (const auto& [twee, error] : cases) {
        const qor::twine::ImportResult result = Import(twee);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(Described(result.error), error);
    }
}

} // namespace
