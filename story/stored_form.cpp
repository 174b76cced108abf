#include "story/stored_form.h"

#include "encoding/sjis.h"

namespace qor {

std::string NormaliseLineBreaks(std::string_view text)
{
    if (text.find_first_of("\r\n") == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            pos += (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
            continue;
        }
        const std::size_t len = SjisCharLength(text, pos);
        out.append(text.substr(pos, len));
        pos += len;
    }
    return out;
}

std::string ToStoredForm(std::string_view text)
{
    return SjisReplaceAll(NormaliseLineBreaks(text), "\r\n", "::");
}

std::string FromStoredForm(std::string_view stored)
{
    return SjisReplaceAll(NormaliseLineBreaks(stored), "::", "\r\n");
}

} // namespace qor
