// The story file reader's rules: line splitting, fields, integers, the
// failures of a load and what a load keeps as read.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "story/story_file.h"
#include "story_test_support.h"

namespace {

using qor::test::CaseName;
using qor::test::EmptyPageLine;
using qor::test::EmptyStoryLines;
using qor::test::JoinLines;

// --- line splitting ---------------------------------------------------------

struct SplitCase {
    // Shown as the instance name through CaseName.
    const char* name;
    std::string bytes;
    // The expected lines, with no line break bytes left in them.
    std::vector<std::string> lines;
};

// Each case is raw file bytes and the lines SplitStoryLines should cut them into.
class SplitStoryLinesTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitStoryLinesTest, endsLinesAtCrLfLoneCrAndLoneLf)
{
    // The views point into the stored parameter, which outlives this test, and are copied into
    // strings only to compare them.
    const std::vector<std::string_view> got = qor::SplitStoryLines(GetParam().bytes);
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), GetParam().lines);
}

// CRLF is one break, but LF then CR and CR then CRLF are two; a final break adds no empty line,
// and empty input gives no lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitStoryLinesTest,
    testing::Values(SplitCase{"crlf", "a\r\nb\r\n", {"a", "b"}},
                    SplitCase{"cr", "a\rb\r", {"a", "b"}},
                    SplitCase{"lf", "a\nb\n", {"a", "b"}},
                    SplitCase{"last line without break", "a\r\nb", {"a", "b"}},
                    SplitCase{"lf then cr is two breaks", "a\n\rb", {"a", "", "b"}},
                    SplitCase{"cr then crlf is two breaks", "a\r\r\nb", {"a", "", "b"}},
                    SplitCase{"empty lines", "\r\n\n\r", {"", "", ""}},
                    SplitCase{"nothing", "", {}},
                    SplitCase{"trail byte 5C stays", "\x83\x5C\r\n\x95\x5C", {"\x83\x5C", "\x95\x5C"}}),
    [](const auto& info) { return CaseName(info.param.name); });

// --- fields -----------------------------------------------------------------

struct FieldsCase {
    // Shown as the instance name through CaseName.
    const char* name;
    std::string line;
    // The expected fields after quotes and surrounding blanks are removed.
    std::vector<std::string> fields;
};

// Each case is one line and the fields ReadFields should produce from it.
class ReadFieldsTest : public testing::TestWithParam<FieldsCase> {};

TEST_P(ReadFieldsTest, readsCommaSeparatedFields)
{
    EXPECT_EQ(qor::ReadFields(GetParam().line), GetParam().fields);
}

// Bytes 01 to 20 count as blanks, "" inside quotes is one quote, a trailing comma adds no field,
// and a missing closing quote takes the rest of the line.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFieldsTest,
    testing::Values(
        FieldsCase{"empty line has no fields", "", {}},
        FieldsCase{"blank line has no fields", " \t ", {}},
        FieldsCase{"plain", "a,b", {"a", "b"}},
        FieldsCase{"trailing comma adds nothing", "a,", {"a"}},
        FieldsCase{"two commas give one empty field", "a,,b", {"a", "", "b"}},
        FieldsCase{"leading comma gives an empty field", ",a", {"", "a"}},
        FieldsCase{"quoted then two commas", "\"a\",,", {"a", ""}},
        FieldsCase{"doubled quotes", "\"say \"\"hi\"\"\",c", {"say \"hi\"", "c"}},
        FieldsCase{"only a doubled quote", "\"\"\"\"", {"\""}},
        FieldsCase{"empty quoted fields", "\"\",\"\"", {"", ""}},
        FieldsCase{"quoted keeps commas and blanks", "\" a, b \",c", {" a, b ", "c"}},
        FieldsCase{"blanks around fields", "  \"x\" ,  5 ,y  ", {"x", "5", "y"}},
        FieldsCase{"every byte 01 to 20 is a blank", "\x01" "a\x1F,\x20\tb\x0B", {"a", "b"}},
        FieldsCase{"NUL and 7F are no blanks", std::string("a\0b,\x7F", 5), {std::string("a\0b", 3), "\x7F"}},
        FieldsCase{"blank ends an unquoted field", "a b", {"a", "b"}},
        FieldsCase{"text after closing quote starts a field", "\"a\"b", {"a", "b"}},
        FieldsCase{"quoted number", "\"5\",6", {"5", "6"}},
        FieldsCase{"quote inside an unquoted field", "a\"b,c", {"a\"b", "c"}},
        FieldsCase{"missing closing quote runs to the end", "\"abc,d", {"abc,d"}},
        FieldsCase{"sjis 5C in quotes", "\"\x83\x5C\x95\x5C\",\"\\\"", {"\x83\x5C\x95\x5C", "\\"}},
        FieldsCase{"sjis 5C unquoted", "\x83\x5C,\x95\x5C", {"\x83\x5C", "\x95\x5C"}},
        FieldsCase{"stray lead byte before closing quote", "\"\x82\",x", {"\x82", "x"}}),
    [](const auto& info) { return CaseName(info.param.name); });

// --- integers ---------------------------------------------------------------

struct IntegerCase {
    // Shown as the instance name through CaseName.
    const char* name;
    std::string field;
    // nullopt means the field must be rejected.
    std::optional<std::int32_t> value;
};

class ParseStoryIntegerTest : public testing::TestWithParam<IntegerCase> {};

// Each case is a field and the 32-bit value it should parse to, or nullopt when it is no number.
TEST_P(ParseStoryIntegerTest, readsDecimalAndHexadecimalWithin32Bits)
{
    EXPECT_EQ(qor::ParseStoryInteger(GetParam().field), GetParam().value);
}

// Written as a subtraction because 2147483648 does not fit in int, so -2147483648 would negate a
// wider type.
constexpr std::int32_t Int32Min = -2147483647 - 1;

// Spaces may precede a number but tabs and trailing blanks may not; $, x, X, 0x and 0X start hex
// of at most eight significant digits, which wraps into the sign bit ($FFFFFFFF is -1), and hex
// takes no sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseStoryIntegerTest,
    testing::Values(
        IntegerCase{"zero", "0", 0},
        IntegerCase{"plus sign", "+5", 5},
        IntegerCase{"minus sign", "-5", -5},
        IntegerCase{"minus zero", "-0", 0},
        IntegerCase{"leading zeros", "007", 7},
        IntegerCase{"many leading zeros", "000000000000000000012", 12},
        IntegerCase{"leading spaces", "  12", 12},
        IntegerCase{"int max", "2147483647", 2147483647},
        IntegerCase{"int max with plus", "+2147483647", 2147483647},
        IntegerCase{"int min", "-2147483648", Int32Min},
        IntegerCase{"dollar", "$1F", 31},
        IntegerCase{"small x", "x1f", 31},
        IntegerCase{"capital X", "X1F", 31},
        IntegerCase{"0x", "0x1F", 31},
        IntegerCase{"0X", "0Xa", 10},
        IntegerCase{"hex max positive", "$7FFFFFFF", 2147483647},
        IntegerCase{"hex all ones is minus one", "$FFFFFFFF", -1},
        IntegerCase{"hex high bit", "0x80000000", Int32Min},
        IntegerCase{"hex leading zeros are not significant", "$0000000012345678", 0x12345678},
        IntegerCase{"hex only zeros", "$0000000000", 0},
        IntegerCase{"spaces before hex", " $10", 16},
        IntegerCase{"empty", "", std::nullopt},
        IntegerCase{"only spaces", "   ", std::nullopt},
        IntegerCase{"letter", "x", std::nullopt},
        IntegerCase{"above int max", "2147483648", std::nullopt},
        IntegerCase{"below int min", "-2147483649", std::nullopt},
        IntegerCase{"far too long", "99999999999999999999", std::nullopt},
        IntegerCase{"dollar alone", "$", std::nullopt},
        IntegerCase{"0x alone", "0x", std::nullopt},
        IntegerCase{"nine significant hex digits", "$123456789", std::nullopt},
        IntegerCase{"signed hex", "-$1", std::nullopt},
        IntegerCase{"plus hex", "+0x1", std::nullopt},
        IntegerCase{"bad hex digit", "$1G", std::nullopt},
        IntegerCase{"space after dollar", "$ 1", std::nullopt},
        IntegerCase{"trailing space", "1 ", std::nullopt},
        IntegerCase{"trailing letter", "12a", std::nullopt},
        IntegerCase{"decimal point", "5.0", std::nullopt},
        IntegerCase{"exponent", "1e3", std::nullopt},
        IntegerCase{"two signs", "--1", std::nullopt},
        IntegerCase{"sign alone", "-", std::nullopt},
        IntegerCase{"tab before", "\t1", std::nullopt},
        IntegerCase{"full-width digit", "\x82\x50", std::nullopt}),
    [](const auto& info) { return CaseName(info.param.name); });

// --- load failures ----------------------------------------------------------

struct FailureCase {
    // Shown as the instance name through CaseName.
    const char* name;
    std::string bytes;
    // 1-based line of the fault.
    int line;
    // 1-based field of the fault, or 0 when the line as a whole is at fault.
    int field;
    // A piece the reason text must contain.
    std::string reasonHas;
};

// An otherwise valid empty story with 1-based line lineNo replaced; lineNo must lie within the
// story's lines.
std::string WithLine(int lineNo, const std::string& text)
{
    std::vector<std::string> lines = EmptyStoryLines();
    lines[static_cast<std::size_t>(lineNo - 1)] = text;
    return JoinLines(lines);
}

// The empty story cut down, or padded with empty lines, to count lines.
std::string WithLines(int count)
{
    std::vector<std::string> lines = EmptyStoryLines();
    lines.resize(static_cast<std::size_t>(count));
    return JoinLines(lines);
}

// Each case is a broken file and where and why the load must fail.
class ReadStoryFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(ReadStoryFailureTest, namesTheLineAndFieldAtFault)
{
    // ReadStory parses bytes already in memory; LoadStoryFile below reads them from a path first.
    const qor::StoryReadResult result = qor::ReadStory(GetParam().bytes);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error.line, GetParam().line);
    EXPECT_EQ(result.error.field, GetParam().field);
    EXPECT_NE(result.error.reason.find(GetParam().reasonHas), std::string::npos) << result.error.reason;
}

// A story needs 100 lines, a header of 3 fields and pages of 13; "height empty" reports the field
// count because its trailing comma adds no field, while a quoted empty height is field 3 and not a
// number.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadStoryFailureTest,
    testing::Values(
        FailureCase{"empty file", "", 1, 0, "0 lines"},
        FailureCase{"99 lines", WithLines(99), 100, 0, "99 lines"},
        FailureCase{"header with 2 fields", WithLine(1, "\"\",300"), 1, 0, "2 fields"},
        FailureCase{"empty header", WithLine(1, ""), 1, 0, "0 fields"},
        FailureCase{"width not a number", WithLine(1, "\"\",wide,300"), 1, 2, "\"wide\" is not a number"},
        FailureCase{"height empty", WithLine(1, "\"\",300,"), 1, 0, "2 fields"},
        FailureCase{"height quoted empty", WithLine(1, "\"\",300,\"\""), 1, 3, "\"\" is not a number"},
        FailureCase{"page line with 12 fields", WithLine(6, "\"\",\"\",1,\"\",1,\"\",1,\"\",1,\"\",1,0"), 6, 0,
                    "12 fields"},
        FailureCase{"empty line among the first 100", WithLine(50, ""), 50, 0, "0 fields"},
        FailureCase{"empty last page line", WithLine(100, ""), 100, 0, "0 fields"},
        FailureCase{"target x", WithLine(7, "\"\",\"\",x,\"\",1,\"\",1,\"\",1,\"\",1,0,1"), 7, 3,
                    "\"x\" is not a number"},
        FailureCase{"link 5 target empty", WithLine(2, "\"\",\"\",1,\"\",1,\"\",1,\"\",1,\"\",,0,1"), 2, 11,
                    "\"\" is not a number"},
        FailureCase{"timer seconds too big", WithLine(3, "\"\",\"\",1,\"\",1,\"\",1,\"\",1,\"\",1,2147483648,1"), 3,
                    12, "not a number"},
        FailureCase{"timer target decimal point", WithLine(99, "\"\",\"\",1,\"\",1,\"\",1,\"\",1,\"\",1,0,5.5"), 99,
                    13, "\"5.5\" is not a number"},
        FailureCase{"non-ASCII field is escaped", WithLine(4, "\"\",\"\",\x83\x5C,\"\",1,\"\",1,\"\",1,\"\",1,0,1"), 4,
                    3, "\"\\x83\\x5C\" is not a number"}),
    [](const auto& info) { return CaseName(info.param.name); });

// The window words the reason itself from its kind and values.
TEST(ReadStoryFailureTest, givesTheKindWithItsValues)
{
    using Kind = qor::StoryReadError::Kind;
    // Expected kind and values of the error, which the window turns into its own wording.
    const struct {
        std::string bytes;
        Kind kind;
        // count is what the file had and needed what it must have, e.g. 99 lines where 100 are
        // needed; both are 0 for NotANumber.
        std::size_t count, needed;
        // The offending field as shown, with non-ASCII bytes escaped.
        std::string text;
    } cases[] = {
        {WithLines(99), Kind::TooFewLines, 99, 100, ""},
        {WithLine(1, "\"\",300"), Kind::TooFewFields, 2, 3, ""},
        {WithLine(6, "\"\",\"\",1,\"\",1,\"\",1,\"\",1,\"\",1,0"), Kind::TooFewFields, 12, 13, ""},
        {WithLine(4, "\"\",\"\",\x83\x5C,\"\",1,\"\",1,\"\",1,\"\",1,0,1"), Kind::NotANumber, 0, 0, "\\x83\\x5C"},
    };
    for (const auto& c : cases) {
        const qor::StoryReadError error = qor::ReadStory(c.bytes).error;
        EXPECT_EQ(error.kind, c.kind) << error.reason;
        EXPECT_EQ(error.count, c.count) << error.reason;
        EXPECT_EQ(error.needed, c.needed) << error.reason;
        EXPECT_EQ(error.text, c.text) << error.reason;
    }
    // A path that cannot be opened gives CannotRead, carrying the system error number ENOENT.
    const qor::StoryReadError missing = qor::LoadStoryFile("/nonexistent/a.qor").error;
    EXPECT_EQ(missing.kind, Kind::CannotRead);
    EXPECT_EQ(missing.readFailure.kind, qor::ReadFailure::Kind::System);
    EXPECT_EQ(missing.readFailure.errorNumber, ENOENT);
}

TEST(ReadStoryFailureTest, formatsTheMessageWithFileLineAndField)
{
    const qor::StoryReadResult result = qor::ReadStory(WithLine(7, "\"\",\"\",x,\"\",1,\"\",1,\"\",1,\"\",1,0,1"));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(qor::FormatReadError("story.qor", result.error), "story.qor: line 7, field 3 (page 6, link 1 target): \"x\" is not a number");
    EXPECT_EQ(qor::FormatReadError("a.qor", qor::StoryReadError{0, 0, "cannot be read: No such file or directory"}),
              "a.qor: cannot be read: No such file or directory");
    EXPECT_EQ(qor::FormatReadError("a.qor", qor::StoryReadError{100, 0, "the file has 99 lines, 100 are needed"}),
              "a.qor: line 100 (page 99): the file has 99 lines, 100 are needed");
    EXPECT_EQ(qor::FormatReadError("a.qor", qor::StoryReadError{1, 2, "\"1O\" is not a number"}),
              "a.qor: line 1, field 2 (header, width): \"1O\" is not a number");
}

TEST(LoadStoryFileTest, aMissingFileFailsWithLineZero)
{
    const qor::StoryReadResult result = qor::LoadStoryFile("/nonexistent/folder/story.qor");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error.line, 0);
    EXPECT_NE(result.error.reason.find("cannot be read"), std::string::npos);
}

// --- what a load keeps ------------------------------------------------------

TEST(ReadStoryTest, ignoresLinesAfterLine100AndFieldsAfterTheLast)
{
    std::vector<std::string> lines = EmptyStoryLines();
    // A valid header followed by extra fields that would not parse as numbers; they are never
    // read.
    lines[0] = "\"t\",300,300,\"extra\",x";
    // An empty page line with extra trailing fields, which must not spoil page 1.
    lines[1] = EmptyPageLine + ",\"extra\",x,,";
    lines.push_back("not a story line at all");
    lines.push_back("");
    const qor::StoryReadResult result = qor::ReadStory(JoinLines(lines));
    ASSERT_TRUE(result.ok()) << result.error.reason;
    EXPECT_EQ(result.story->title, "t");
    // Page 1 comes out as a default Page despite its extra fields.
    EXPECT_EQ(result.story->pages[0], qor::Page{});
}

TEST(ReadStoryTest, storesTargetsAndTimersAsRead)
{
    // Out-of-range values are not limited: the editor's lists then show no selection.
    const qor::StoryReadResult result =
        qor::ReadStory(WithLine(2, "\"\",\"a\",0,\"b\",150,\"c\",-3,\"d\",99,\"e\",$FFFFFFFF,-10,101"));
    ASSERT_TRUE(result.ok()) << result.error.reason;
    const qor::Page& page = result.story->pages[0];
    // $FFFFFFFF in the fifth target is read as -1.
    const std::int32_t targets[] = {0, 150, -3, 99, -1};
    for (int k = 0; k < qor::LinkCount; ++k)
        EXPECT_EQ(page.links[static_cast<std::size_t>(k)].target, targets[k]) << "slot " << k + 1;
    EXPECT_EQ(page.timerSeconds, -10);
    EXPECT_EQ(page.timerTarget, 101);
    // A save writes every value back in decimal, so the hex target returns as -1 and the line ends
    // with CRLF.
    EXPECT_NE(qor::WriteStory(*result.story).find("\"a\",0,\"b\",150,\"c\",-3,\"d\",99,\"e\",-1,-10,101\r\n"),
              std::string::npos);
}

TEST(ReadStoryTest, lineEndsOfEveryKindReadTheSame)
{
    std::vector<std::string> lines = EmptyStoryLines();
    lines[0] = "\"t\",640,480";
    lines[5] = "\"a::b\",\"go\",2,\"\",1,\"\",1,\"\",1,\"\",1,10,100";
    // The CRLF version ends with a line break, as the final cut below relies on.
    const std::string crlf = JoinLines(lines, "\r\n");
    const qor::StoryReadResult expected = qor::ReadStory(crlf);
    ASSERT_TRUE(expected.ok());
    // LF only, CR only, and CRLF without the final break must all read the same story.
    const std::string variants[] = {JoinLines(lines, "\n"), JoinLines(lines, "\r"),
                                    crlf.substr(0, crlf.size() - 2)};
    for (const std::string& bytes : variants) {
        const qor::StoryReadResult got = qor::ReadStory(bytes);
        ASSERT_TRUE(got.ok()) << got.error.reason;
        EXPECT_EQ(*got.story, *expected.story);
        // Whatever the input line ends, a save writes CRLF after every line.
        EXPECT_EQ(qor::WriteStory(*got.story), crlf);
    }
}

// A size field as written in the file, the 16-bit value it must become and its text after a save.
struct SizeCase {
    const char* field;
    std::int16_t kept;
    const char* written;
};

// Each case feeds one value as both width and height.
class WindowSizeTest : public testing::TestWithParam<SizeCase> {};

// The window's spinners hold 16-bit positions: a size keeps the low 16 bits of
// the number in the file, and a later save writes that 16-bit value.
TEST_P(WindowSizeTest, keepsTheLow16BitsOfTheNumberRead)
{
    // The header gets an empty title and the same value for width and height.
    const qor::StoryReadResult result =
        qor::ReadStory(WithLine(1, std::string("\"\",") + GetParam().field + "," + GetParam().field));
    ASSERT_TRUE(result.ok()) << result.error.reason;
    EXPECT_EQ(result.story->width, GetParam().kept);
    EXPECT_EQ(result.story->height, GetParam().kept);
    const std::string written = qor::WriteStory(*result.story);
    // Compares only the header line, up to its first CRLF.
    EXPECT_EQ(written.substr(0, written.find("\r\n")),
              std::string("\"\",") + GetParam().written + "," + GetParam().written);
}

// The low 16 bits are kept as signed: 40000 - 65536 = -25536, 65836 - 65536 = 300, $12345678 keeps
// 0x5678 = 22136, -32769 + 65536 = 32767 and 2147483647 keeps 0xFFFF = -1; names use the index
// since "-5" and "$FFFF" are not valid test names.
INSTANTIATE_TEST_SUITE_P(Cases, WindowSizeTest,
                         testing::Values(SizeCase{"300", 300, "300"}, SizeCase{"100", 100, "100"},
                                         SizeCase{"2000", 2000, "2000"}, SizeCase{"99", 99, "99"},
                                         SizeCase{"2001", 2001, "2001"}, SizeCase{"0", 0, "0"},
                                         SizeCase{"-5", -5, "-5"}, SizeCase{"32767", 32767, "32767"},
                                         SizeCase{"40000", -25536, "-25536"}, SizeCase{"65536", 0, "0"},
                                         SizeCase{"65836", 300, "300"}, SizeCase{"$FFFF", -1, "-1"},
                                         SizeCase{"$12345678", 0x5678, "22136"},
                                         SizeCase{"-32769", 32767, "32767"},
                                         SizeCase{"2147483647", -1, "-1"}),
                         [](const auto& info) { return "size_" + std::to_string(info.index); });

} // namespace
