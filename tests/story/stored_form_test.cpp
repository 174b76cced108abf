#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoding/sjis.h"
#include "story/story.h"
#include "story/stored_form.h"
#include "story_test_support.h"

namespace {

struct Conversion {
    const char* name;
    std::string in;
    std::string out;
};

class ToStoredFormTest : public testing::TestWithParam<Conversion> {};

TEST_P(ToStoredFormTest, writesEveryLineBreakAsTwoColons)
{
    EXPECT_EQ(qor::ToStoredForm(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToStoredFormTest,
    testing::Values(Conversion{"crlf", "a\r\nb", "a::b"}, Conversion{"lf", "a\nb", "a::b"},
                    Conversion{"cr", "a\rb", "a::b"}, Conversion{"lfcr", "a\n\rb", "a::::b"},
                    Conversion{"trailing", "a\r\n", "a::"}, Conversion{"empty", "", ""},
                    // ソ (83 5C) and 表 (95 5C): the 0x5C trail byte stays with its lead byte
                    Conversion{"sjis", "\x83\x5C\n\x95\x5C", "\x83\x5C::\x95\x5C"},
                    // a lead byte never swallows a line break
                    Conversion{"stray lead byte", "\x82\nb", "\x82::b"}),
    [](const auto& info) { return qor::test::CaseName(info.param.name); });

class FromStoredFormTest : public testing::TestWithParam<Conversion> {};

TEST_P(FromStoredFormTest, turnsPairsOfColonsIntoLineBreaks)
{
    EXPECT_EQ(qor::FromStoredForm(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FromStoredFormTest,
    testing::Values(Conversion{"pair", "a::b", "a\r\nb"}, Conversion{"three", ":::", "\r\n:"},
                    Conversion{"four", "::::", "\r\n\r\n"}, Conversion{"single", "a:b", "a:b"},
                    Conversion{"plain", "abc", "abc"}, Conversion{"lf", "a\nb", "a\r\nb"}),
    [](const auto& info) { return std::string(info.param.name); });

// What a player sees of a stored message: the game turns each "::" (from the
// left) into a line break and the browser shows "&#58;" as ":".
std::string PlayerReading(std::string_view stored)
{
    std::string out = qor::SjisReplaceAll(stored, "::", "\r\n");
    return qor::SjisReplaceAll(out, "&#58;", ":");
}

struct ColonCase {
    const char* name;
    std::string typed;  // line breaks as CR LF
    std::string stored;
};

class ColonTest : public testing::TestWithParam<ColonCase> {};

// Typed, stored, read back and played: every colon stays where it was typed.
TEST_P(ColonTest, aColonBesideALineBreakOrAnotherColonIsStoredAsAReference)
{
    const ColonCase& c = GetParam();
    EXPECT_EQ(qor::ToStoredForm(c.typed), c.stored);
    EXPECT_EQ(qor::FromStoredForm(c.stored), c.typed);
    EXPECT_EQ(PlayerReading(c.stored), c.typed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColonTest,
    testing::Values(ColonCase{"before a line break", "He said:\r\nhello", "He said&#58;::hello"},
                    ColonCase{"after a line break", "a\r\n:start", "a::&#58;start"},
                    ColonCase{"alone on a line", "a\r\n:\r\nb", "a::&#58;::b"},
                    ColonCase{"doubled in a line", "std::string", "std&#58;&#58;string"},
                    ColonCase{"doubled before a blank", "Note:: read this", "Note&#58;&#58; read this"},
                    ColonCase{"tripled", "a:::b", "a&#58;&#58;&#58;b"},
                    ColonCase{"in a style", "<p style=\"a::before\">x</p>", "<p style=\"a&#58;&#58;before\">x</p>"},
                    ColonCase{"ending the message", "end:", "end:"},
                    ColonCase{"starting the message", ":start", ":start"},
                    ColonCase{"only colons", "::", "&#58;&#58;"},
                    ColonCase{"after a blank line", "a\r\n\r\n:b", "a::::&#58;b"},
                    ColonCase{"beside a tag", "<b>Time:</b>\r\n12:30", "<b>Time:</b>::12:30"},
                    ColonCase{"a tag ends the line", "x:<br>\r\n:y", "x:<br>::&#58;y"},
                    ColonCase{"single colons", "a: b :c", "a: b :c"},
                    // ソ (83 5C) before a colon and a line break: no trail byte is a colon
                    ColonCase{"after a double-byte character", "\x83\x5C:\r\n", "\x83\x5C&#58;::"}),
    [](const auto& info) { return qor::test::CaseName(info.param.name); });

// Every joining of up to `most` of the pieces, the empty one first.
std::vector<std::string> Joinings(const std::vector<std::string>& pieces, std::size_t most)
{
    std::vector<std::string> texts{""};
    for (std::size_t begin = 0, length = 0; length < most; ++length) {
        const std::size_t end = texts.size();
        for (std::size_t i = begin; i < end; ++i)
            for (const std::string& piece : pieces)
                texts.push_back(texts[i] + piece);
        begin = end;
    }
    return texts;
}

// Every text of up to seven characters of "a", ":" and a line break: typed,
// stored and read back it is what was typed, the player sees it, and storing
// what was read gives the same bytes.
TEST(ColonTest, everyShortTextComesBackAsTyped)
{
    for (const std::string& text : Joinings({"a", ":", "\r\n"}, 7)) {
        const std::string stored = qor::ToStoredForm(text);
        ASSERT_EQ(qor::FromStoredForm(stored), text) << stored;
        ASSERT_EQ(PlayerReading(stored), text) << stored;
        ASSERT_EQ(qor::ToStoredForm(qor::FromStoredForm(stored)), stored);
    }
}

// Messages stored before ("a:::b") read as they always did; written again they
// take the form that reads the same everywhere, and so does every other
// stored text of colons and references.
TEST(ColonTest, olderStoredFormsReadAsBeforeAndKeepTheirReading)
{
    EXPECT_EQ(qor::FromStoredForm("He said:::hello"), "He said\r\n:hello");
    EXPECT_EQ(qor::ToStoredForm("He said\r\n:hello"), "He said::&#58;hello");
    // A reference the writer would not have written stays as it is.
    for (const char* stored : {"a&#58;b", ":&#58;", "&#58;:", "&#58;&#58;:", "x&#58;"})
        EXPECT_EQ(qor::ToStoredForm(qor::FromStoredForm(stored)), stored) << stored;

    for (const std::string& old : Joinings({"a", ":", "&#58;"}, 6)) {
        const std::string read = qor::FromStoredForm(old);
        const std::string again = qor::ToStoredForm(read);
        ASSERT_EQ(PlayerReading(again), PlayerReading(old)) << old;
        // What the window showed, unless it showed a "&#58;" as written (which
        // may now show as the colon the player always saw).
        if (read.find("&#58;") == std::string::npos) {
            ASSERT_EQ(qor::FromStoredForm(again), read) << old;
        }
    }
}

TEST(ColonTest, anImagePutBetweenAColonAndALineBreakLeavesBothAsTheyRead)
{
    const std::string tag = "<IMG SRC=a.jpg border=0>";
    const struct {
        std::string stored;
        std::size_t at;
        std::string result;
    } cases[] = {
        {"He said&#58;::hello", 12, "He said:" + tag + "::hello"},      // after the colon
        {"a::&#58;b", 3, "a::" + tag + ":b"},                              // before it
        {"std&#58;&#58;x", 8, "std:" + tag + ":x"},                        // between two
        {"a:b", 2, "a:" + tag + "b"},
        {"ab", 1, "a" + tag + "b"},
        {"a::b", 4, "a::b" + tag},
        {"a&#58;::", 3, "a:" + tag + "::"},  // inside a reference: after it
    };
    for (const auto& c : cases) {
        const std::string result = qor::InsertIntoStoredMessage(c.stored, c.at, tag);
        EXPECT_EQ(result, c.result) << c.stored;
    }
}

TEST(ColonTest, aMessagesOpeningIsCutOutsideReferences)
{
    EXPECT_EQ(qor::StoredOpening("Caf&#233; au lait", 6), "Caf");
    EXPECT_EQ(qor::StoredOpening("a::b", 2), "a");
    EXPECT_EQ(qor::StoredOpening("abc", 10), "abc");
    EXPECT_EQ(qor::OneLineStoredForm("He said&#58;::x&#58;y"), "He said:::x&#58;y");
}

TEST(PageLabelTest, hasAtLeastTwoDigits)
{
    EXPECT_EQ(qor::PageLabel(1), "01");
    EXPECT_EQ(qor::PageLabel(99), "99");
    EXPECT_EQ(qor::PageLabel(0), "00");
    EXPECT_EQ(qor::PageLabel(100), "100");
    EXPECT_EQ(qor::PageLabel(-1), "-01");
    EXPECT_EQ(qor::PageEntry(2, "A::B"), "03>A::B");
    EXPECT_EQ(qor::PageEntry(11, ""), "12>");
}

TEST(SjisFindTest, neverMatchesOnATrailByte)
{
    // 0x5C of ソ is no backslash; the one after it is.
    EXPECT_EQ(qor::SjisFind("\x83\x5C\\", "\\"), 2u);
    EXPECT_EQ(qor::SjisFind("\x83\x5C", "\\"), std::string::npos);
}

} // namespace
