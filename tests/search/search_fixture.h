#pragma once
// A small story whose texts hold what a byte search gets wrong: trail bytes
// 0x5C and 0x7C, a stored line break, Latin letters of both widths and cases,
// half-width katakana and an NEC/IBM twin character.
#include <string>

#include "encoding/sjis_codec.h"
#include "story/story.h"

namespace qor::testing {

inline std::string Sjis(const char* utf8)
{
    return EncodeSjisFromUtf8(utf8);
}

inline Story SearchFixtureStory()
{
    Story story;
    story.title = Sjis("鍵の物語");
    // ソ 83 5C, 表 95 5C, 能 94 5C, 十 8F 5C, ポ 83 7C; then a line break and a real "\" and "|".
    story.pages[0].message = "\x83\x5C\x95\x5C\x94\x5C\x8F\x5C\x83\x7C::a\\b|c";
    story.pages[1].message = Sjis("赤い鍵::を拾った。ABC abc ＡＢＣ ａｂｃ カタカナ ｶﾞ");
    story.pages[1].links[0].text = Sjis("鍵を使う");
    story.pages[1].links[2].text = Sjis("ｶﾀｶﾅ");
    // ED 40 is the NEC form of a character whose IBM form FA 5C is what encoding gives back.
    story.pages[2].message = "\xED\x40" + Sjis("と鍵");
    story.pages[2].links[1].text = "\xED\x40";
    return story;
}

} // namespace qor::testing
