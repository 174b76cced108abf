// Twine 2 HTML read with an HTML parser: a published story whose format's
// script holds "<tw-storydata" text, entities decoded, and archives.
#include <gtest/gtest.h>

#include "platform/file_reading.h"
#include "problem_text.h"
#include "twine/html_nesting.h"
#include "twine/twine_file.h"
#include "twine/twine_html_reader.h"

namespace {

const std::string Fixtures = std::string(QOR_SOURCE_DIR) + "/tests/twine/fixtures/";

std::string FixtureBytes(const std::string& name)
{
    std::string bytes;
    EXPECT_TRUE(qor::ReadWholeFile(Fixtures + name, bytes));
    return bytes;
}

TEST(TwineHtmlReaderTest, readsThePublishedStoryAndNotTheTextInItsScripts)
{
    const qor::twine::TwineReadResult read = qor::twine::ReadTwineHtml(FixtureBytes("published.html"), "");
    ASSERT_TRUE(read.ok()) << Described(read.error);
    EXPECT_EQ(read.story.title, "森の<道>");
    EXPECT_EQ(read.story.start, "Path");
    ASSERT_EQ(read.story.passages.size(), 2u);
    EXPECT_EQ(read.story.passages[0].name, "Cave");
    EXPECT_EQ(read.story.passages[0].tags, std::vector<std::string>{"dark"});
    EXPECT_EQ(read.story.passages[0].text, "It is dark & \"cold\" <here>.\n[[Back to the path->Path]]");
}

TEST(TwineHtmlReaderTest, importsThePublishedStoryStartFirst)
{
    const qor::twine::ImportResult result = qor::twine::ImportTwineFile(Fixtures + "published.html");
    ASSERT_TRUE(result.ok()) << Described(result.error);
    const qor::Story& story = *result.story;
    // The story's name is plain text in Twine: its "<" shows as written in the pages too.
    EXPECT_EQ(story.title, "\x90\x58\x82\xCC&lt;\x93\xB9>");
    EXPECT_EQ(story.pages[0].message, "A path in the woods.");
    const std::array<qor::Link, qor::LinkCount> links{{{"Enter the cave", 2}, {"Stay here", 1}, {}, {}, {}}};
    EXPECT_EQ(story.pages[0].links, links);
    EXPECT_EQ(story.pages[0].timerSeconds, 4);
    EXPECT_EQ(story.pages[0].timerTarget, 2);
    EXPECT_EQ(story.pages[1].message, "It is dark & \"cold\" <here>.");
    EXPECT_EQ(story.pages[1].links[0], (qor::Link{"Back to the path", 1}));
    EXPECT_TRUE(result.warnings.empty());
}

TEST(TwineHtmlReaderTest, picksAStoryOfAnArchiveByNameAndNamesThemAll)
{
    const std::string archive = FixtureBytes("archive.html");
    EXPECT_EQ(Described(qor::twine::ReadTwineHtml(archive, "").error),
              "the archive holds several stories: \"First\", \"Second\"");
    EXPECT_EQ(Described(qor::twine::ReadTwineHtml(archive, "Third").error),
              "no story named \"Third\" in it; it holds \"First\", \"Second\"");
    const qor::twine::TwineReadResult second = qor::twine::ReadTwineHtml(archive, "Second");
    ASSERT_TRUE(second.ok());
    ASSERT_EQ(second.story.passages.size(), 2u);
    EXPECT_EQ(second.story.passages[0].text, "Two & more.\n[[On]]");
    EXPECT_EQ(second.story.start, "Start");
}

// Deep nesting takes the parser time and memory by its square: it is counted first.
TEST(TwineHtmlReaderTest, boundsTheNestingBeforeParsing)
{
    auto repeat = [](const std::string& piece, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += piece;
        return out;
    };
    const std::pair<std::string, std::size_t> cases[] = {
        {"<html><head><meta charset=utf-8><title><b><b></title></head><body><div><p>a<p>b<br></div></body>", 1},
        {"<div>" + repeat("<p>x", 5000) + repeat("<li>", 5000) + "<img src=a.gif/></div>", 1},
        {"<script>var s = '<div><div><div>';</script><!-- <div><div> --><style>a<b{}</style>", 0},
        {repeat("<div>", 5000), 1001},                    // counted up to just past the limit
        {repeat("<div></p>", 5000), 1001},                // an end tag of nothing open closes nothing
        {repeat("<div><i></div>", 5000), 2},              // closing the outer closes the inner
        {"<svg>" + repeat("<td>", 5000), 1001},           // in SVG no tag closes its sibling
    };
    for (const auto& [html, bound] : cases) {
        std::size_t at = 0;
        EXPECT_EQ(qor::twine::NestingBound(html, 1000, at), bound) << html.substr(0, 80);
    }
    const std::string deep = "<html>\n<body>\n" + repeat("<div>", 2000);
    EXPECT_EQ(Described(qor::twine::ReadTwineHtml(deep, "").error), "line 3: elements nested more than 1000 deep");
}

// One element of many attributes takes the parser the square of their number:
// they are counted first, as the parser reads them.
TEST(TwineHtmlReaderTest, boundsTheAttributesOfAnElementBeforeParsing)
{
    auto attributes = [](int count, const std::string& each) {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += " a" + std::to_string(i) + each;
        return out;
    };
    const std::pair<std::string, std::size_t> cases[] = {
        {"<tw-passagedata pid=\"1\" name=\"A > B\" tags='x y' position=0,0 size=100,100>", 5},
        {"<img src=a.gif alt = \"x\" / =odd>", 3},                 // blanks around "=", a name starting with "="
        {"<div" + attributes(1200, "=1") + ">", 1001},           // counted up to just past the limit
        {"<div title=\"" + attributes(1200, "=1") + "\">", 1},    // inside a value they are text
        {"<script><div" + attributes(1200, "") + "></script>", 0},  // in a script they are text
        {"<!--<div" + attributes(1200, "") + "> -->", 0},
        {"<b" + attributes(600, "") + "><i" + attributes(700, "") + ">", 700},
    };
    for (const auto& [html, count] : cases)
        EXPECT_EQ(qor::twine::MeasureHtml(html, 1000, 1000).attributes, count) << html.substr(0, 80);
    const std::string many = "<html>\n<body>\n<tw-storydata\n" + attributes(100000, "=\"x\"") + ">";
    EXPECT_EQ(Described(qor::twine::ReadTwineHtml(many, "").error), "line 3: an element with more than 1000 attributes");

    // A value never closed runs to the end, as the parser reads it, and the
    // tags in it are its text: the scan never goes back over them.
    std::string unclosed = "<p title='";
    for (int i = 0; i < 100000; ++i)
        unclosed += "<a b=\"";
    EXPECT_EQ(qor::twine::MeasureHtml(unclosed, 1000, 1000).attributes, 1u);
}

TEST(TwineHtmlReaderTest, refusesAFileLargerThanItReads)
{
    const std::string large((std::size_t{64} << 20) + 1, ' ');
    EXPECT_EQ(Described(qor::twine::ReadTwineHtml(large, "").error),
              "64 MiB (67108865 bytes), larger than the 64 MiB a Twine 2 HTML file may have");
}

TEST(TwineHtmlReaderTest, refusesHtmlWithoutAStory)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<html><body><p>&lt;tw-storydata&gt;</p><script>'<tw-storydata>'</script></body></html>",
         "no Twine 2 story in it (no <tw-storydata> element)"},
        {"<tw-storydata name=\"\x93\xB9\">", "line 1: not UTF-8 text"},
    };
    for (const auto& [html, error] : cases)
        EXPECT_EQ(Described(qor::twine::ReadTwineHtml(html, "").error), error) << html;
}

} // namespace
