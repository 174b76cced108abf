// Twee 3 written from a story: the passages, links, timers and the ending
// passage, byte for byte as Twine's default story format reads them.
#include <gtest/gtest.h>

#include <regex>

#include "twine/twee_writer.h"

namespace {

using qor::Story;

std::string Twee(const Story& story)
{
    std::vector<qor::twine::Problem> warnings;
    // Uses a fixed IFID so the output can be compared, and these stories must give no warnings.
    const std::string twee = qor::twine::StoryToTwee(story, "IFID", warnings);
    EXPECT_TRUE(warnings.empty());
    return twee;
}

TEST(TweeWriterTest, writesTitleDataAndOnePassagePerPageWithContent)
{
    Story story;
    story.title = "\x8C\xC3\x82\xA2\x8A\xD9";  // 古い館
    story.width = 480;
    story.height = 400;
    story.pages[0].message = "line one::line <b>two</b>";
    story.pages[0].links[0] = {"north", 2};
    story.pages[0].links[1] = {"", 7};  // empty text: not written
    story.pages[0].links[2] = {"\x95\x5C", 12};  // 表: trail byte 0x5C
    story.pages[0].timerSeconds = 5;
    story.pages[0].timerTarget = 12;
    story.pages[1].links[0] = {"back", 1};
    story.pages[11].message = "end";
    story.pages[11].timerSeconds = 3;
    story.pages[11].timerTarget = qor::CloseTarget;
    // A timer alone is not content, so page 21 gets no passage.
    story.pages[20].timerSeconds = 9;  // no content: no passage
    // Passage n sits at x = ((n-1) % 10) × 125 + 25 and y = ((n-1) / 10) × 125 + 25. So page 12 is
    // at 150,150, and the ending passage at 1150,1150 is the place of page 100. "::" in a message
    // becomes a line break, and CloseTarget goes to the ending passage.
    EXPECT_EQ(Twee(story),
              ":: StoryTitle\n古い館\n\n"
              ":: StoryData\n{\n  \"ifid\": \"IFID\",\n  \"format\": \"Harlowe\",\n  \"format-version\": \"3.3.9\",\n"
              "  \"start\": \"1\",\n  \"qor-window\": \"480,400\"\n}\n\n"
              ":: 1 {\"position\":\"25,25\",\"size\":\"100,100\"}\nline one\nline <b>two</b>\n\n"
              "[[north->2]]\n[[表->12]]\n(after: 5s)[(go-to: \"12\")]\n\n"
              ":: 2 {\"position\":\"150,25\",\"size\":\"100,100\"}\n[[back->1]]\n\n"
              ":: 12 {\"position\":\"150,150\",\"size\":\"100,100\"}\nend\n\n(after: 3s)[(go-to: \"閉じる\")]\n\n"
              ":: 閉じる [qor-close] {\"position\":\"1150,1150\",\"size\":\"100,100\"}\n"
              "おわり\n(link: \"最初から\")[(restart:)]\n");
}

TEST(TweeWriterTest, writesEachLinkAndTimerInTheFormHarloweReadsBack)
{
    struct Case {
        const char* linkText;
        int target;
        int timerSeconds;
        int timerTarget;
        const char* lines;  // what follows the header
    };
    // Link texts with "->" or "|" still use the bracket form. A "]" anywhere or a leading "["
    // switches to link-goto, with quotes and backslashes escaped. Timers of 0 or 1 s give no line.
    const Case cases[] = {
        {"a->b", 3, 0, 1, "[[a->b->3]]\n"},
        {"x|y", 4, 1, 5, "[[x|y->4]]\n"},  // a 1 s timer never counts down
        {"a]b", 3, 0, 1, "(link-goto: \"a]b\", \"3\")\n"},
        {"[a", 3, 0, 1, "(link-goto: \"[a\", \"3\")\n"},
        {"[\"q\\\"]", 3, 0, 1, "(link-goto: \"[\\\"q\\\\\\\"]\", \"3\")\n"},
        {"<IMG SRC=door.jpg>", 99, 2, 99, "[[<IMG SRC=door.jpg>->99]]\n(after: 2s)[(go-to: \"99\")]\n"},
    };
    for (const Case& c : cases) {
        Story story;
        story.pages[0].links[0] = {c.linkText, c.target};
        story.pages[0].timerSeconds = c.timerSeconds;
        story.pages[0].timerTarget = c.timerTarget;
        const std::string twee = Twee(story);
        const std::string header = ":: 1 {\"position\":\"25,25\",\"size\":\"100,100\"}\n";
        // Compares everything after page 1's header, which is the whole rest of the output.
        EXPECT_EQ(twee.substr(twee.find(header) + header.size()), c.lines) << c.linkText;
    }
}

TEST(TweeWriterTest, escapesATitleLineThatWouldStartAPassage)
{
    Story story;
    story.title = "::odd";
    // A title line that begins with "::" is escaped with a backslash so it can't open a passage.
    EXPECT_EQ(Twee(story).rfind(":: StoryTitle\n\\::odd\n\n", 0), 0u);
}

// Twine's story name is plain text: the title's references are written as
// the characters they show, and an import makes them references again.
TEST(TweeWriterTest, writesTheTitleAsTheTextItShows)
{
    const std::pair<const char*, const char*> cases[] = {
        {"&lt;Tom&gt; &amp; &quot;Jerry&quot; &#39;s", "<Tom> & \"Jerry\" 's"},
        {"&#128512; &#x41;&#65;", "\xF0\x9F\x98\x80 AA"},
        {"A & B &nbsp; &#0; &#xD800; &lt", "A & B &nbsp; &#0; &#xD800; &lt"},  // no reference it reads: as written
    };
    for (const auto& [title, shown] : cases) {
        Story story;
        story.title = title;
        EXPECT_EQ(Twee(story).rfind(std::string(":: StoryTitle\n") + shown + "\n\n", 0), 0u) << title;
    }
}

TEST(TweeWriterTest, namesATextThatIsNotShiftJisAndWritesItsReading)
{
    Story story;
    // A lone lead byte gives one warning naming the page and field. In the Twee it becomes U+FFFD,
    // bytes EF BF BD.
    story.pages[2].message = "a\x81";  // a lead byte without its trail byte
    std::vector<qor::twine::Problem> warnings;
    const std::string twee = qor::twine::StoryToTwee(story, "IFID", warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].Describe(), "page 3's message holds bytes that are not Shift_JIS text; "
                           "Twee gets their nearest Unicode reading");
    EXPECT_NE(twee.find("\na\xEF\xBF\xBD\n"), std::string::npos);
}

TEST(TweeWriterTest, makesARandomVersion4IfidInCapitals)
{
    // Version nibble 4, variant digit 8 to B, and only capital hexadecimal digits. Two calls must
    // differ.
    const std::regex uuid("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    const std::string first = qor::twine::NewIfid();
    EXPECT_TRUE(std::regex_match(first, uuid)) << first;
    EXPECT_NE(first, qor::twine::NewIfid());
}

} // namespace
