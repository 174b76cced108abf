// The story file writer's bytes, and stories that go through the file and
// come back unchanged (fixtures with Shift_JIS characters whose second byte is 0x5C).
#include <gtest/gtest.h>

#include <string>

#include "platform/file_reading.h"
#include "story/stored_form.h"
#include "story/story_file.h"
#include "story_test_support.h"

namespace {

// Reads a fixture from the source tree that QOR_SOURCE_DIR names. A failed read is recorded, not
// fatal, and gives an empty string.
std::string Fixture(const std::string& name)
{
    std::string bytes;
    const std::string path = std::string(QOR_SOURCE_DIR) + "/tests/story/fixtures/" + name;
    EXPECT_TRUE(qor::ReadWholeFile(path, bytes)) << path;
    return bytes;
}

std::string PageLine(const qor::Story& story, int pageNumber)
{
    const std::string written = qor::WriteStory(story);
    return std::string(qor::SplitStoryLines(written)[static_cast<std::size_t>(pageNumber)]);
}

TEST(WriteStoryTest, writesTheEmptyStoryAsHeaderAnd99EmptyPageLines)
{
    // The empty story is an empty title with a 300 by 300 window. Each empty page has an empty
    // message, five empty links with target 1, a timer of 0 and timer target 1, and every line
    // ends in CR LF.
    std::string expected = "\"\",300,300\r\n";
    for (int i = 0; i < 99; ++i)
        expected += "\"\",\"\",1,\"\",1,\"\",1,\"\",1,\"\",1,0,1\r\n";
    EXPECT_EQ(qor::WriteStory(qor::Story{}), expected);
}

struct TextCase {
    const char* name;
    // The quoted form wraps the text in quotes and doubles every quote inside it. Nothing else
    // changes, not even 0x5C bytes or commas.
    std::string text;     // as the story holds it
    std::string quoted;   // as the file holds it
};

class QuotedTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(QuotedTextTest, isWrittenQuotedAndReadsBackUnchanged)
{
    qor::Story story;
    story.title = GetParam().text;
    story.pages[2].message = GetParam().text;
    // The same text goes into the title, page 3's message and page 3's fifth link, so the quoting
    // is checked in all three kinds of field.
    story.pages[2].links[4].text = GetParam().text;
    const std::string written = qor::WriteStory(story);
    const std::string& q = GetParam().quoted;
    EXPECT_EQ(written.substr(0, written.find("\r\n")), q + ",300,300");
    EXPECT_EQ(PageLine(story, 3), q + ",\"\",1,\"\",1,\"\",1,\"\",1," + q + ",1,0,1");

    const qor::StoryReadResult back = qor::ReadStory(written);
    ASSERT_TRUE(back.ok()) << back.error.reason;
    EXPECT_EQ(*back.story, story);
}

// A 0x5C second byte needs no escape, and a quote after a lead byte is still doubled. Worked for
// "quotes around so": the three leading quotes become six, and the last quote becomes two before
// the closing quote.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuotedTextTest,
    testing::Values(TextCase{"plain", "abc", "\"abc\""},
                    TextCase{"quote doubled", "<IMG SRC=\"a.jpg\">", "\"<IMG SRC=\"\"a.jpg\"\">\""},
                    TextCase{"commas and blanks kept at both ends", "  a, b  ", "\"  a, b  \""},
                    TextCase{"only a quote", "\"", "\"\"\"\""},
                    TextCase{"stored line breaks", "a::b", "\"a::b\""},
                    TextCase{"so and hyo", "\x83\x5C\x95\x5C", "\"\x83\x5C\x95\x5C\""},
                    TextCase{"so before a quote", "\x83\x5C\"", "\"\x83\x5C\"\"\""},
                    TextCase{"stray lead byte before a quote", "\x82\"", "\"\x82\"\"\""},
                    // A few quotes in a long text, and a text of many (doubled into a copy of its own).
                    TextCase{"a quote in a long text", std::string(100, 'a') + "\"" + std::string(100, 'b'),
                             "\"" + std::string(100, 'a') + "\"\"" + std::string(100, 'b') + "\""},
                    TextCase{"quotes around so", "\"\"\"\x83\x5C\"", "\"\"\"\"\"\"\"\x83\x5C\"\"\""}),
    [](const auto& info) { return qor::test::CaseName(info.param.name); });

TEST(WriteStoryTest, aTwoLineMessageIsWrittenWithColonsAndShownAsTwoLines)
{
    qor::Story story;
    // ToStoredForm turns CR LF into "::", which is written as it is. FromStoredForm turns it back
    // when the text is shown.
    story.pages[0].message = qor::ToStoredForm("first\r\nsecond");
    const qor::StoryReadResult back = qor::ReadStory(qor::WriteStory(story));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(PageLine(story, 1).substr(0, 15), "\"first::second\"");
    EXPECT_EQ(qor::FromStoredForm(back.story->pages[0].message), "first\r\nsecond");
}

TEST(WriteStoryTest, writesNumbersAsPlainDecimals)
{
    qor::Story story;
    story.width = -32768;
    story.height = 2000;
    // INT_MIN is written as `-2147483647 - 1` because the literal 2147483648 doesn't fit in an
    // int.
    story.pages[98].links[0].target = -2147483647 - 1;
    story.pages[98].links[1].target = 2147483647;
    story.pages[98].timerSeconds = 300;
    story.pages[98].timerTarget = qor::CloseTarget;
    const std::string written = qor::WriteStory(story);
    EXPECT_EQ(written.substr(0, written.find("\r\n")), "\"\",-32768,2000");
    // Numbers are written as plain decimals without padding, from INT_MIN to INT_MAX. CloseTarget
    // is written as 100, the number in the last field.
    EXPECT_EQ(PageLine(story, 99), "\"\",\"\",-2147483648,\"\",2147483647,\"\",1,\"\",1,\"\",1,300,100");
    // The distance from the last CR LF to the end is exactly 2, so the file ends with that CR LF.
    EXPECT_EQ(written.size() - written.rfind("\r\n"), 2u);  // nothing after the last CR LF
}

// Fixture stories: title, messages and link texts hold ソ (83 5C) and 表 (95 5C).
TEST(StoryFixtureTest, readsShiftJisTextsWith5CTrailBytes)
{
    const qor::StoryReadResult result = qor::ReadStory(Fixture("sjis_5c.qor"));
    ASSERT_TRUE(result.ok()) << result.error.reason;
    const qor::Story& story = *result.story;
    EXPECT_EQ(story.title, "\x83\x5C\x83\x74\x83\x67\x82\xC8\x95\x5C\x8E\x86");  // ソフトな表紙
    EXPECT_EQ(story.width, 640);
    EXPECT_EQ(story.height, 480);
    const qor::Page& first = story.pages[0];
    EXPECT_EQ(first.message.substr(0, 8), "\x95\x5C\x82\xCC\x95\x94\x89\xAE");  // 表の部屋
    EXPECT_NE(first.message.find("::\x83\x5C"), std::string::npos);
    EXPECT_NE(first.message.find("<IMG SRC=\"sofa.jpg\" border=0>"), std::string::npos);
    // The text holds a real backslash byte, and it reads as that one byte.
    EXPECT_EQ(first.links[1].text, "\x83\x5C\\\x83\x74\x83\x40, \x8D\xC0\x82\xE9");  // ソ\ファ, 座る
    EXPECT_EQ(first.links[2].text, "door.jpg");
    EXPECT_EQ(first.links[2].target, 150);
    // A target of 0 and a negative target read as written, without being clamped.
    EXPECT_EQ(first.links[3].target, 0);
    EXPECT_EQ(first.links[4].text, " \x95\x5C ");
    EXPECT_EQ(first.links[4].target, -7);
    EXPECT_EQ(first.timerSeconds, 10);
    EXPECT_EQ(first.timerTarget, qor::CloseTarget);
    EXPECT_EQ(story.pages[2].timerTarget, 1);
}

struct FixtureCase {
    const char* name;
    const char* file;
};

class StoryFixtureRoundTripTest : public testing::TestWithParam<FixtureCase> {};

// Saving, loading and saving again gives the same bytes; a loosely written
// file (LF only, blanks, quoted and hexadecimal numbers, extras) reads as the
// same story and is written in the canonical form.
TEST_P(StoryFixtureRoundTripTest, writesTheCanonicalBytesAndReadsThemBack)
{
    // The canonical fixture is the expected output for both rows. The loose file must be written
    // as exactly those bytes.
    const std::string canonical = Fixture("sjis_5c.qor");
    const qor::StoryReadResult read = qor::ReadStory(Fixture(GetParam().file));
    ASSERT_TRUE(read.ok()) << read.error.reason;
    const std::string written = qor::WriteStory(*read.story);
    EXPECT_EQ(written, canonical);
    const qor::StoryReadResult again = qor::ReadStory(written);
    ASSERT_TRUE(again.ok());
    // A second read and write give the same story and bytes, so writing the canonical form is
    // stable.
    EXPECT_EQ(*again.story, *read.story);
    EXPECT_EQ(qor::WriteStory(*again.story), written);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, StoryFixtureRoundTripTest,
                         testing::Values(FixtureCase{"canonical", "sjis_5c.qor"},
                                         FixtureCase{"loose", "sjis_5c_loose.qor"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
