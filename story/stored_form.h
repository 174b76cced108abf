#pragma once
// The two conversions between the text of the message box and the stored
// message form, in which every line break is written as "::".
#include <string>
#include <string_view>

namespace qor {

// CR LF, a lone CR and a lone LF each become CR LF; trail bytes are skipped.
std::string NormaliseLineBreaks(std::string_view text);

std::string ToStoredForm(std::string_view text);
std::string FromStoredForm(std::string_view stored);

// A one-line field (a link text, the title) holds no line break: CR LF, a lone
// CR and a lone LF each become one blank, so a pasted "Go north\n" stays one
// line. Works on Shift_JIS bytes (CR and LF are never trail bytes) and on
// UTF-16 text alike.
template <typename Text>
Text OneLineField(Text text)
{
    using Char = typename Text::value_type;
    std::size_t out = 0;
    for (std::size_t in = 0; in < text.size(); ++in) {
        const Char c = text[in];
        if (c == Char('\r') || c == Char('\n')) {
            if (c == Char('\r') && in + 1 < text.size() && text[in + 1] == Char('\n'))
                ++in;
            text[out++] = Char(' ');
        } else {
            text[out++] = c;
        }
    }
    text.resize(out);
    return text;
}

} // namespace qor
