// A story written as Twee and read back is the same story file, byte for byte.
#include <gtest/gtest.h>

#include "platform/file_reading.h"
#include "story/story_file.h"
#include "problem_text.h"
#include "twine/twee_reader.h"
#include "twine/twee_writer.h"
#include "twine/twine_import.h"

namespace {

std::string BackThroughTwee(const qor::Story& story)
{
    std::vector<qor::twine::Problem> warnings;
    const std::string twee = qor::twine::StoryToTwee(story, "IFID", warnings);
    EXPECT_TRUE(warnings.empty());
    const qor::twine::TwineReadResult read = qor::twine::ReadTwee(twee);
    EXPECT_TRUE(read.ok()) << Described(read.error);
    const qor::twine::ImportResult imported = qor::twine::StoryFromTwine(read.story);
    EXPECT_TRUE(imported.ok()) << Described(imported.error);
    return imported.ok() ? qor::WriteStory(*imported.story) : std::string();
}

TEST(TwineRoundTripTest, demoStoryComesBackByteForByte)
{
    std::string bytes;
    ASSERT_TRUE(qor::ReadWholeFile(std::string(QOR_SOURCE_DIR) + "/examples/demo/demo.qor", bytes));
    const qor::StoryReadResult demo = qor::ReadStory(bytes);
    ASSERT_TRUE(demo.ok());
    EXPECT_EQ(BackThroughTwee(*demo.story), bytes);
}

// Every page full: Japanese with 0x5C and 0x7C trail bytes, HTML, link texts
// that need the macro form, timers to pages and to the close.
TEST(TwineRoundTripTest, fullNinetyNinePageStoryComesBackByteForByte)
{
    qor::Story story;
    story.title = "\x95\x5C\x83\x7C\x83\x8A";  // 表ポリ
    story.width = 640;
    story.height = 2000;
    const char* linkTexts[] = {"\x8C\xA9\x82\xE9", "a]b", "[x] \"y\"", "<IMG SRC=d.jpg>", "a->b|c<-d"};
    for (int n = 1; n <= qor::PageCount; ++n) {
        qor::Page& page = story.pages[n - 1];
        // A line that starts with a colon, as the editor stores it.
        page.message = "\x95\x5C " + std::to_string(n) + "::<b>::</b>::&#58;x \\ | ]] [[";
        const int links = n % (qor::LinkCount + 1);
        for (int k = 0; k < links; ++k)
            page.links[k] = {linkTexts[(n + k) % 5], (n * 7 + k * 13) % qor::PageCount + 1};
        if (n % 3 == 0) {
            page.timerSeconds = 2 + n % 299;
            page.timerTarget = n % 2 ? qor::CloseTarget : n / 2;
        }
    }
    const std::string bytes = qor::WriteStory(story);
    EXPECT_EQ(BackThroughTwee(story), bytes);
}

// Messages with colons in every place and characters beyond Shift_JIS: Twee
// shows them as typed, and both ways round give back what went in.
TEST(TwineRoundTripTest, colonsAndCharactersBeyondShiftJisComeBackBothWays)
{
    struct Case {
        const char* twee;     // the passage text in Twee
        std::string message;  // the stored message
        const char* link;     // a link's text in Twee
        std::string linkText;
    } cases[] = {
        {"He said:\nhello", "He said&#58;::hello", "Caf\xC3\xA9", "Caf&#233;"},
        {"a\n:start", "a::&#58;start", "\xE2\x80\x94 on", "&#8212; on"},
        {"std::string and a:::b", "std&#58;&#58;string and a&#58;&#58;&#58;b", "\xF0\x9F\x98\x80", "&#128512;"},
        {"<p style=\"a::before\">end:</p>\n:", "<p style=\"a&#58;&#58;before\">end:</p>::&#58;", "&#12354;", "&#12354;"},
        {"\xE2\x80\x94 and \xC2\xA3 stay", "&#8212; and &#163; stay", "x", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.twee);
        const std::string twee = std::string(":: StoryTitle\nT\n\n:: StoryData\n{\n  \"start\": \"1\"\n}\n\n:: 1\n") + c.twee
                                 + "\n\n[[" + c.link + "->1]]\n";
        const qor::twine::TwineReadResult read = qor::twine::ReadTwee(twee);
        ASSERT_TRUE(read.ok()) << Described(read.error);
        const qor::twine::ImportResult imported = qor::twine::StoryFromTwine(read.story);
        ASSERT_TRUE(imported.ok()) << Described(imported.error);
        EXPECT_EQ(imported.story->pages[0].message, c.message);
        EXPECT_EQ(imported.story->pages[0].links[0].text, c.linkText);

        std::vector<qor::twine::Problem> warnings;
        const std::string back = qor::twine::StoryToTwee(*imported.story, "IFID", warnings);
        EXPECT_NE(back.find(std::string("\n") + c.twee + "\n\n[[" + c.link + "->1]]\n"), std::string::npos) << back;
        EXPECT_EQ(BackThroughTwee(*imported.story), qor::WriteStory(*imported.story));
    }
}

} // namespace
