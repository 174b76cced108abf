// Twee 3 headers, escapes, special passages and what is refused.
#include <gtest/gtest.h>

#include "problem_text.h"
#include "twine/twee_reader.h"

namespace {

using qor::twine::ReadTwee;

TEST(TweeReaderTest, readsNamesTagsAndMetadataOfHeaders)
{
    struct Case {
        const char* header;
        const char* name;
        std::vector<std::string> tags;
    };
    // A backslash yields the character after it, whatever that is: `\[` gives "[", `\\` gives "\",
    // and `\q` gives "q". Metadata in braces after the name or tags is left out of both.
    const Case cases[] = {
        {":: An overgrown path", "An overgrown path", {}},
        {"::Tight", "Tight", {}},
        {":: An overgrown path [forest spooky]", "An overgrown path", {"forest", "spooky"}},
        {":: Path {\"position\":\"600,400\",\"size\":\"100,200\"}", "Path", {}},
        {":: Path [a]{\"position\":\"600,400\"}", "Path", {"a"}},
        {":: Room \\[1\\] \\{x\\} [t\\]x]", "Room [1] {x}", {"t]x"}},
        {":: back\\\\slash", "back\\slash", {}},
        {":: \\q", "q", {}},
        {":: 閉じる [qor-close] {\"position\":\"1150,1150\"}", "閉じる", {"qor-close"}},
    };
    for (const Case& c : cases) {
        // CR LF line ends are accepted, and the passage text holds no CR.
        const auto result = ReadTwee(std::string(c.header) + "\r\ntext\r\n");
        ASSERT_TRUE(result.ok()) << c.header << ": " << Described(result.error);
        ASSERT_EQ(result.story.passages.size(), 1u) << c.header;
        EXPECT_EQ(result.story.passages[0].name, c.name) << c.header;
        EXPECT_EQ(result.story.passages[0].tags, c.tags) << c.header;
        EXPECT_EQ(result.story.passages[0].text, "text") << c.header;
    }
}

TEST(TweeReaderTest, takesTitleAndStoryDataAndUnescapesTextLines)
{
    // The BOM and the text before the first header are skipped. StoryTitle and StoryData fill
    // story fields and are not passages. Only `\::` at the start of a line is unescaped. Blank
    // lines at the end are dropped, but those inside the text are kept.
    const auto result = ReadTwee("\xEF\xBB\xBF" "ignored before the first header\n"
                                 ":: StoryTitle\n古い館\n\n"
                                 ":: StoryData\n{\"ifid\": \"X\", \"start\": \"Hall\", \"qor-window\": \"480,400\"}\n\n"
                                 ":: Hall\n\\::not a header\n  \\:: stays\n\nlast\n\n  \n\n");
    ASSERT_TRUE(result.ok()) << Described(result.error);
    EXPECT_EQ(result.story.title, "古い館");
    EXPECT_EQ(result.story.start, "Hall");
    EXPECT_EQ(result.story.qorWindow, "480,400");
    ASSERT_EQ(result.story.passages.size(), 1u);
    EXPECT_EQ(result.story.passages[0].text, "::not a header\n  \\:: stays\n\nlast");
    EXPECT_EQ(result.story.passages[0].line, 8);
}

TEST(TweeReaderTest, passesOverStoryDataThatIsNoJson)
{
    // StoryData that isn't JSON is passed over without an error, and `start` stays empty.
    const auto result = ReadTwee(":: StoryData\n{ broken\n:: A\n");
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.story.start, "");
}

TEST(TweeReaderTest, refusesWhatIsNoTweeWithTheLine)
{
    // Refusals give a 1-based line. A file with no header has no line to name. Bytes that are not
    // valid UTF-8, including an encoded surrogate, are refused.
    const std::pair<const char*, const char*> cases[] = {
        {":: A\ntext\n::   [tag]\n", "line 3: a passage header without a name"},
        {":: A\n::\n", "line 2: a passage header without a name"},
        {"just text\n", "no passage in it (a line starting with \"::\" begins one)"},
        {":: A\nok\n\x95\x5C\n", "line 3: not UTF-8 text"},
        {":: A\n\xED\xA0\x80\n", "line 2: not UTF-8 text"},  // a surrogate
    };
    for (const auto& [twee, error] : cases)
        EXPECT_EQ(Described(ReadTwee(twee).error), error) << twee;
}

} // namespace
