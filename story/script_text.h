#pragma once
// A link text as it stands inside the page script's string Msg[j]="...".
// The author's text is HTML and may hold escapes of its own (\" in an
// attribute, \n): those stay as they are; only what would end the string or
// the script early, or what JavaScript refuses, is mended.
#include <string>
#include <string_view>

namespace qor {

// The link text with the least mending that makes the script string parse:
// - a double quote after an even run of backslashes (none included) gets one;
// - a backslash starting an escape JavaScript refuses (\x without two hex
//   digits, \u without four or without {hex} of at most 10FFFF) is doubled;
// - an odd run of backslashes at the end gets one more;
// - "</script" in any case becomes "<\/script", so the page's HTML goes on;
// - a line break inside the text is written as \r or \n.
// Shift_JIS aware: a second byte 0x5C is part of its character, no backslash.
// `mendedBeyondQuotes`, when given, tells whether anything but the first rule
// for a quote straight after no backslash was needed: pages built with that
// rule alone lost all their links, or showed a cut one, for such a text.
std::string LinkTextForScript(std::string_view linkText, bool* mendedBeyondQuotes = nullptr);

} // namespace qor
