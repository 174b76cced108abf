#include <gtest/gtest.h>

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
