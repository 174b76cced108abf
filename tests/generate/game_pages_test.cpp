// The page builder against literal page text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generate/game_pages.h"
#include "platform/file_reading.h"

namespace qor {
namespace {

// The Shift_JIS bytes the index page writes twice: once as the status-bar text in onmouseover and
// once as the visible link text. They stay raw bytes because the builders return Shift_JIS byte
// strings.
const std::string StartLinkText = "\x82\xCD\x82\xB6\x82\xDF\x82\xDC\x82\xB7";

// Counts only CRLF pairs. A lone \r or \n is not a line end, and text after the last CRLF is not
// counted. Searching on from pos + 2 lets "\r\n\r\n" count as two, so "a\r\nb\r\n" gives 2.
int LineCount(const std::string& text)
{
    int n = 0;
    for (std::size_t pos = text.find("\r\n"); pos != std::string::npos; pos = text.find("\r\n", pos + 2))
        ++n;
    return n;
}

// Splits at each CRLF and drops whatever follows the last one. A page that ends in CRLF therefore
// gives exactly LineCount(text) entries and no trailing empty string: "a\r\nb\r\n" gives {"a",
// "b"}.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t pos = text.find("\r\n"); pos != std::string::npos; pos = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, pos - start));
        start = pos + 2;
    }
    return lines;
}

// The lines of `text` from the one equal to `first` up to and including the one equal to `last`.
std::string Block(const std::string& text, const std::string& first, const std::string& last)
{
    const std::size_t begin = text.find(first + "\r\n");
    // Searching from begin makes last the first match at or after first. If first is missing,
    // begin is npos, so this find returns npos too and the helper returns "<missing>", which makes
    // the caller's EXPECT_EQ fail with a readable value.
    const std::size_t end = text.find(last + "\r\n", begin);
    if (begin == std::string::npos || end == std::string::npos)
        return "<missing>";
    // The length runs past last and its CRLF. With first at 0 and a five-byte last found at 10,
    // the substring covers bytes 0 to 16.
    return text.substr(begin, end + last.size() + 2 - begin);
}

// Tests name pages by their 1-based numbers, as the builders take them; page 1 is pages[0].
Page& PageOf(Story& story, int number)
{
    return story.pages[static_cast<std::size_t>(number - 1)];
}

TEST(IndexPage, EmptyStoryGivesTheThirteenLinesWithTheDefaultSize)
{
    // The adjacent literals join at compile time. Adding the std::string StartLinkText makes every
    // later + a string concatenation, so the expected page is one std::string with a 300 by 300
    // window.
    const std::string expected =
        "<HTML>\r\n"
        "<HEAD>\r\n"
        "<META http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\r\n"
        "<META http-equiv=\"Content-Style-Type\" content=\"text/css\">\r\n"
        "<TITLE></TITLE>\r\n"
        "</HEAD>\r\n"
        "<BODY bgColor=\"White\">\r\n"
        "<P align=\"center\"><FONT color=\"#6600cc\"><B><FONT size=\"+2\">Quandrel</FONT></B></FONT></P>\r\n"
        "<HR>\r\n"
        "<P><BR></P>\r\n"
        "<CENTER><A href=\"#\" onClick='mywin=window.open(\"01.htm\",\"\",\"menubar=no,toolbar=no,"
        "locationbar=no,status=yes,scrollbars=yes,width=300,height=300\")' onmouseover=\"window.status = '"
        + StartLinkText + "'; return true;\">" + StartLinkText + "</A></CENTER>\r\n"
        "</BODY>\r\n"
        "</HTML>\r\n";
    EXPECT_EQ(BuildIndexPage(Story{}), expected);
}

TEST(IndexPage, CarriesTitleBytesAndSizeUnchanged)
{
    Story story;
    story.title = "\x90\x58\x82\xCC \"<B>\"";  // 森の "<B>": nothing is escaped
    story.width = 640;
    story.height = 2000;
    const std::string page = BuildIndexPage(story);
    // A title containing quotes and tags adds no line break, so the page keeps its thirteen lines.
    EXPECT_EQ(LineCount(page), 13);
    EXPECT_NE(page.find("\r\n<TITLE>\x90\x58\x82\xCC \"<B>\"</TITLE>\r\n"), std::string::npos);
    // The story's width and height go straight into the window.open feature string.
    EXPECT_NE(page.find("scrollbars=yes,width=640,height=2000\")'"), std::string::npos);
}

// Each case edits page 7 of a fresh Story through a captureless lambda stored as a plain function
// pointer. hasContent is the answer expected from PageHasContent.
struct ContentCase {
    const char* what;
    void (*edit)(Page&);
    bool hasContent;
};

TEST(PageHasContent, OnlyMessageOrLinkTextCount)
{
    const ContentCase cases[] = {
        {"blank page", [](Page&) {}, false},
        {"timer only", [](Page& p) { p.timerSeconds = 30; p.timerTarget = 5; }, false},
        {"link targets only", [](Page& p) { for (Link& l : p.links) l.target = 9; }, false},
        {"message", [](Page& p) { p.message = "x"; }, true},
        {"link 3 text", [](Page& p) { p.links[2].text = "go"; }, true},
        {"link 5 text", [](Page& p) { p.links[4].text = " "; }, true},
    };
    for (const ContentCase& c : cases) {
        Story story;
        c.edit(PageOf(story, 7));
        EXPECT_EQ(PageHasContent(story, 7), c.hasContent) << c.what;
        // Page 6 stays empty in every case, so an edit to page 7 does not spill into its
        // neighbour.
        EXPECT_FALSE(PageHasContent(story, 6)) << c.what;
    }
    Story story;
    // Page 99 is the last number that counts. Numbers 0 and 100 answer false rather than reaching
    // outside the pages.
    PageOf(story, 99).message = "end";
    EXPECT_TRUE(PageHasContent(story, 99));
    EXPECT_FALSE(PageHasContent(story, 0));
    EXPECT_FALSE(PageHasContent(story, 100));
}

TEST(StoryPage, OnlyLinkThreeGivesEmptyMessageAndEveryLinkEntry)
{
    Story story;
    Page& page = PageOf(story, 4);
    page.links[2].text = "go on";
    page.links[2].target = 9;
    page.links[4].target = 42;  // a target without text still writes its Link entry
    const std::string text = BuildStoryPage(story, 4, LinkStyle::Vertical);
    // A story page without a timer is 64 lines long.
    EXPECT_EQ(LineCount(text), 64);
    // All five Link/Msg pairs are written in order. An untouched link writes target "01", a target
    // of 9 is zero-padded to "09", and a link with no text still gets an empty Msg.
    EXPECT_EQ(Block(text, "Link[0]=\"01\";", "Msg[4]=\"\";"),
              "Link[0]=\"01\";\r\nMsg[0]=\"\";\r\n"
              "Link[1]=\"01\";\r\nMsg[1]=\"\";\r\n"
              "Link[2]=\"09\";\r\nMsg[2]=\"go on\";\r\n"
              "Link[3]=\"01\";\r\nMsg[3]=\"\";\r\n"
              "Link[4]=\"42\";\r\nMsg[4]=\"\";\r\n");
    // An empty message still writes its paragraph as <P></P> right before the rule.
    EXPECT_NE(text.find("\r\n<P></P>\r\n<HR>\r\n"), std::string::npos);
    EXPECT_EQ(text.find("counter="), std::string::npos);
}

TEST(StoryPage, TimerLinesOnlyFromTwoSeconds)
{
    const struct {
        int seconds;
        int lines;
    } cases[] = {{0, 64}, {1, 64}, {2, 78}, {300, 78}, {-5, 64}};
    for (const auto& c : cases) {
        Story story;
        PageOf(story, 1).message = "m";
        PageOf(story, 1).timerSeconds = c.seconds;
        const std::string text = BuildStoryPage(story, 1, LinkStyle::Vertical);
        EXPECT_EQ(LineCount(text), c.lines) << c.seconds;
        const bool timer = c.lines == 78;
        EXPECT_EQ(text.find("counter=" + std::to_string(c.seconds) + ";\r\n") != std::string::npos, timer)
            << c.seconds;
        EXPECT_EQ(text.find("TimerID") != std::string::npos, timer) << c.seconds;
    }
}

TEST(StoryPage, TwoSecondTimerWritesTheCountdownExactly)
{
    Story story;
    PageOf(story, 3).message = "m";
    PageOf(story, 3).timerSeconds = 2;
    PageOf(story, 3).timerTarget = 7;
    const std::string text = BuildStoryPage(story, 3, LinkStyle::Vertical);
    // Block runs from the TimerID=10; line to the script's end marker. Target 7 becomes '07.htm',
    // and the status line puts Shift_JIS bytes on both sides of the counter.
    EXPECT_EQ(Block(text, "TimerID=10;", "// --></script>"),
              "TimerID=10;\r\n"
              "TimerID=setTimeout(\"TimeOver()\",1000);\r\n"
              "}\r\n"
              "counter=2;\r\n"
              "function TimeOver(){\r\n"
              "counter=counter-1;\r\n"
              "if(counter==0){\r\n"
              "status=\"TimeOver!!\";\r\n"
              "alert(\"TimeOver!!\");\r\n"
              "location.href='07.htm'\r\n"
              "}else{\r\n"
              "status=\"\x82\xA0\x82\xC6\"+counter+\"\x95\x62\";\r\n"
              "TimerID=setTimeout(\"TimeOver()\",1000);\r\n"
              "}\r\n"
              "}\r\n"
              "// --></script>\r\n");
}

TEST(StoryPage, TargetsAreWrittenAsPageLabels)
{
    const struct {
        int timerTarget;
        const char* timerLine;
    } timerCases[] = {
        {7, "location.href='07.htm'"},
        {0, "location.href='00.htm'"},
        {99, "location.href='99.htm'"},
        {CloseTarget, "window.close();"},
    };
    // Timer targets are zero-padded to two digits, so 0 gives '00.htm' and 99 gives '99.htm'.
    // CloseTarget writes window.close(); instead of a location change.
    for (const auto& c : timerCases) {
        Story story;
        PageOf(story, 1).message = "m";
        PageOf(story, 1).timerSeconds = 10;
        PageOf(story, 1).timerTarget = c.timerTarget;
        const std::string text = BuildStoryPage(story, 1, LinkStyle::Vertical);
        EXPECT_NE(text.find("\r\nalert(\"TimeOver!!\");\r\n" + std::string(c.timerLine) + "\r\n}else{\r\n"),
                  std::string::npos)
            << c.timerTarget;
    }

    const struct {
        int linkTarget;
        const char* linkLine;
    } linkCases[] = {{7, "Link[0]=\"07\";"}, {0, "Link[0]=\"00\";"}, {CloseTarget, "Link[0]=\"100\";"}};
    for (const auto& c : linkCases) {
        Story story;
        PageOf(story, 1).links[0] = {"go", c.linkTarget};
        const std::string text = BuildStoryPage(story, 1, LinkStyle::Vertical);
        EXPECT_NE(text.find(std::string("\r\n") + c.linkLine + "\r\nMsg[0]=\"go\";\r\n"), std::string::npos)
            << c.linkTarget;
    }
}

TEST(StoryPage, ImageRuleIsCaseSensitiveAndMatchesAnywhere)
{
    const struct {
        const char* text;
        const char* msgLine;
    } cases[] = {
        {"door.jpg", "Msg[0]=\"<IMG SRC=door.jpg border=0>\";"},
        {"cat.gif", "Msg[0]=\"<IMG SRC=cat.gif border=0>\";"},
        {"DOOR.JPG", "Msg[0]=\"DOOR.JPG\";"},
        {"door.Jpg", "Msg[0]=\"door.Jpg\";"},
        {"a.jpg.txt", "Msg[0]=\"<IMG SRC=a.jpg.txt border=0>\";"},
        {"<IMG SRC=door.gif>", "Msg[0]=\"<IMG SRC=<IMG SRC=door.gif> border=0>\";"},
        {"photo.jpeg", "Msg[0]=\"photo.jpeg\";"},
        {"\x94\xE0.jpg", "Msg[0]=\"<IMG SRC=\x94\xE0.jpg border=0>\";"},
    };
    for (const auto& c : cases) {
        Story story;
        PageOf(story, 2).links[0].text = c.text;
        const std::string text = BuildStoryPage(story, 2, LinkStyle::Vertical);
        EXPECT_NE(text.find(std::string("\r\n") + c.msgLine + "\r\n"), std::string::npos) << c.text;
    }
}

TEST(StoryPage, EachStyleWritesItsLineAndWrapper)
{
    // The anchor as it stands in the page's script source: each C++ \\' is a \' inside the
    // JavaScript string that document.write receives.
    const std::string anchor = "<A href=\"'+Link[i]+'.htm\" onmouseover=\"window.status = \\''+' '+'\\'; "
                               "return true;\">'+Msg[i]+'</A>";
    const struct {
        LinkStyle style;
        std::string open, writeLine, close;
    } cases[] = {
        {LinkStyle::Vertical, "<UL>", "document.write('<LI><DIV>" + anchor + "</DIV>');", "</UL>"},
        {LinkStyle::Horizontal, "<Center>", "document.write('" + anchor + "\x81\x40');", "</Center>"},
        {LinkStyle::HorizontalBar, "<Center>", "document.write('" + anchor + "\x81\x40|\x81\x40');",
         "</Center>"},
    };
    for (const auto& c : cases) {
        Story story;
        PageOf(story, 1).links[0].text = "go";
        const std::string text = BuildStoryPage(story, 1, c.style);
        // The block ends at the first "}" line after the if, which is that if's closing brace, so
        // it holds exactly one write line.
        EXPECT_EQ(Block(text, "if(Msg[i]!=\"\"){", "}"), "if(Msg[i]!=\"\"){\r\n" + c.writeLine + "\r\n}\r\n")
            << static_cast<int>(c.style);
        EXPECT_NE(text.find("\r\n<HR>\r\n" + c.open + "\r\n<script>WriteLink()</script>\r\n" + c.close +
                            "\r\n</BODY>\r\n</HTML>\r\n"),
                  std::string::npos)
            << static_cast<int>(c.style);
    }
}

TEST(StoredMessageToHtml, DoubleColonsBecomeBreaksWithoutOverlap)
{
    const struct {
        std::string stored, html;
    } cases[] = {
        {"Hello::world", "Hello<BR>world"},
        {"", ""},
        {"a:b", "a:b"},
        {":::", "<BR>:"},
        {"::::", "<BR><BR>"},
        {"::x::", "<BR>x<BR>"},
        {"a\rb\nc\r\nd", "a\r\nb\r\nc\r\nd"},
        {"x::\ny:\r:", "x<BR>\r\ny:\r\n:"},
        {"<IMG SRC=\"a.jpg\">::\x82\xA0", "<IMG SRC=\"a.jpg\"><BR>\x82\xA0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoredMessageToHtml(c.stored), c.html) << c.stored;
}

TEST(StoryPage, MessageLineCarriesTheHtmlMessage)
{
    Story story;
    PageOf(story, 5).message = "Hello::world";
    EXPECT_NE(BuildStoryPage(story, 5, LinkStyle::Vertical).find("\r\n<P>Hello<BR>world</P>\r\n"),
              std::string::npos);
}

TEST(LinkTextForScript, EscapesOnlyBareDoubleQuotes)
{
    const struct {
        std::string text, script;
    } cases[] = {
        {"plain \\ text", "plain \\ text"},
        {"<FONT color=\"red\">Run</FONT>", "<FONT color=\\\"red\\\">Run</FONT>"},
        {"already \\\"escaped\\\"", "already \\\"escaped\\\""},
        {"\"", "\\\""},
        {"\"\"", "\\\"\\\""},
        // 0x95 0x5C is one character; its 0x5C is no backslash, so the quote still needs one.
        {"\x95\x5C\"", "\x95\x5C\\\""},
        {"\x95\x5C\\\"", "\x95\x5C\\\""},
        // A lead byte cannot take a quote as its second byte.
        {"\x82\"", "\x82\\\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkTextForScript(c.text), c.script) << c.text;
}

// What would end the script string or the script early is mended; whatever
// pages built with the quote rule alone broke is reported as mended beyond it.
TEST(LinkTextForScript, MendsWhatWouldBreakTheScriptAndSaysSo)
{
    const struct {
        std::string text, script;
        bool beyondQuotes;
    } cases[] = {
        // Escapes that work stay as they are, so working pages keep their bytes.
        {"\\\"a\\n\\x41\\u0041\\u{1F600}\\u{10FFFF}\\0\\\\", "\\\"a\\n\\x41\\u0041\\u{1F600}\\u{10FFFF}\\0\\\\", false},
        {"\"", "\\\"", false},
        {"a\\\nb", "a\\\nb", false},  // a line continuation
        // A backslash at the end would escape the closing quote.
        {"go\\", "go\\\\", true},
        {"\\\\\\", "\\\\\\\\", true},
        {"\x95\x5C\\", "\x95\x5C\\\\", true},
        {"\x95\x5C", "\x95\x5C", false},  // its 0x5C is part of 表
        // Escapes JavaScript refuses.
        {"C:\\xfiles", "C:\\\\xfiles", true},
        {"\\x4", "\\\\x4", true},
        {"\\u00", "\\\\u00", true},
        {"\\u{110000}", "\\\\u{110000}", true},
        {"\\u{}", "\\\\u{}", true},
        {"\\u{41", "\\\\u{41", true},
        {"\\\\\\xZ", "\\\\\\\\xZ", true},
        // A quote after an even run of backslashes ends the string.
        {"a\\\\\"b", "a\\\\\\\"b", true},
        {"\\\\\\\"", "\\\\\\\"", false},
        // The end tag would end the page's script.
        {"x</script><b>y", "x<\\/script><b>y", true},
        {"</ScRiPt", "<\\/ScRiPt", true},
        {"\\</script>", "\\<\\/script>", true},
        {"</scrip", "</scrip", false},
        // A line break would leave the string open.
        {"a\r\nb", "a\\r\\nb", true},
    };
    for (const auto& c : cases) {
        // The flag starts as the opposite of the expected answer, so each case proves the function
        // writes it whether true or false.
        bool beyondQuotes = !c.beyondQuotes;
        EXPECT_EQ(LinkTextForScript(c.text, &beyondQuotes), c.script) << c.text;
        EXPECT_EQ(beyondQuotes, c.beyondQuotes) << c.text;
    }
}

TEST(StoryPage, QuotesInLinkTextsAreEscapedInPlainAndImageForm)
{
    Story story;
    PageOf(story, 1).links[0].text = "<FONT color=\"red\">Run</FONT>";
    PageOf(story, 1).links[1].text = "<IMG SRC=\"door.jpg\">";
    PageOf(story, 1).links[2].text = "\x95\x5C\"";
    const std::string text = BuildStoryPage(story, 1, LinkStyle::Vertical);
    // Quotes are escaped both in plain link text and inside the IMG wrapper. The wrapper is added
    // around the text with its quotes already escaped.
    EXPECT_NE(text.find("\r\nMsg[0]=\"<FONT color=\\\"red\\\">Run</FONT>\";\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nMsg[1]=\"<IMG SRC=<IMG SRC=\\\"door.jpg\\\"> border=0>\";\r\n"), std::string::npos);
    // The 0x5C in 0x95 0x5C is part of one character, so the quote after it still gets its own
    // backslash.
    EXPECT_NE(text.find("\r\nMsg[2]=\"\x95\x5C\\\"\";\r\n"), std::string::npos);
}

TEST(StoryPage, FullTimerPageMatchesTheFixtureByteForByte)
{
    Story story;
    story.title = "\x90\x58\x82\xCC\x96\x60\x8C\xAF";  // 森の冒険
    Page& page = PageOf(story, 8);
    page.message = "Hello::<IMG SRC=forest.jpg>";
    page.links[0] = {"door.jpg", 2};
    page.links[1] = {"\x93\xA6\x82\xB0\x82\xE9", 12};  // 逃げる
    page.links[2] = {"", 5};
    page.links[3] = {"<FONT color=\"red\">Run</FONT>", 3};
    page.links[4] = {"", 1};
    page.timerSeconds = 30;
    page.timerTarget = 7;

    std::string expected;
    // QOR_SOURCE_DIR joins the path literal by adjacency, so it must expand to a string literal.
    ASSERT_TRUE(ReadWholeFile(QOR_SOURCE_DIR "/tests/generate/fixtures/timer_page_bar_style.htm", expected));
    const std::string built = BuildStoryPage(story, 8, LinkStyle::HorizontalBar);
    const std::vector<std::string> builtLines = Lines(built);
    const std::vector<std::string> expectedLines = Lines(expected);
    // Sizes are asserted first so the loop can index both vectors. Comparing line by line names
    // the first differing line, counted from 1.
    ASSERT_EQ(builtLines.size(), expectedLines.size());
    for (std::size_t i = 0; i < builtLines.size(); ++i)
        EXPECT_EQ(builtLines[i], expectedLines[i]) << "line " << i + 1;
    // The whole-text comparison still catches any bytes after the last CRLF, which Lines drops.
    EXPECT_EQ(built, expected);
}

TEST(StoryPage, GeneratorLineIsOneLineWithoutQuotesInTheNotice)
{
    // The notice sits inside a double-quoted content attribute on one line. A quote would end the
    // attribute, and a line break would move every later line.
    EXPECT_EQ(GeneratorNotice.find('"'), std::string_view::npos);
    EXPECT_EQ(GeneratorNotice.find_first_of("\r\n"), std::string_view::npos);
    Story story;
    PageOf(story, 1).message = "m";
    // Index 2 is the page's third line, where the GENERATOR META tag is written.
    EXPECT_EQ(Lines(BuildStoryPage(story, 1, LinkStyle::Vertical))[2],
              "<META name=\"GENERATOR\" content=\"QOR Maker " + std::string(GeneratorNotice) + "\">");
}

} // namespace
} // namespace qor
