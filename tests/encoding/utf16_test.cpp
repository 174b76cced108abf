// UTF-8 <-> UTF-16 for the texts find and replace work on.
#include <gtest/gtest.h>

#include <string>

#include "encoding/utf16.h"

namespace qor {
namespace {

TEST(Utf16, MalformedUtf8BecomesOneReplacementABadByteAndALoneSurrogateOne)
{
    const struct {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"", u""},
        {"a\xE9\x8D\xB5", u"a鍵"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},                // a pair of surrogates
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // a surrogate written as UTF-8
        {"\xE9\x8D", u"\uFFFD\uFFFD"},                      // cut short
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf16FromUtf8(c.utf8), c.utf16) << c.utf8;

    EXPECT_EQ(Utf8FromUtf16(u"a鍵\U0001F600"), "a\xE9\x8D\xB5\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8FromUtf16(std::u16string{u'x', char16_t(0xD800)}), "x\xEF\xBF\xBD");
    EXPECT_EQ(Utf8FromUtf16(std::u16string{char16_t(0xDC00), u'y'}), "\xEF\xBF\xBDy");
}

} // namespace
} // namespace qor
