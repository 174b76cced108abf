/*
 * Copies text byte by byte, turning C0 controls, DEL and the two-byte UTF-8 form of U+0080..U+009F
 * into printable escapes; every other byte, multibyte UTF-8 included, passes through unchanged.
 */
#include "cli/terminal_text.h"

#include <cstdio>

namespace qor::cli {

std::string VisibleControls(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        char shown[8];
        if (c < 0x20 || c == 0x7F) {
            std::snprintf(shown, sizeof shown, "\\x%02x", c);
            out += shown;
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80
                   && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            std::snprintf(shown, sizeof shown, "\\u%04x", static_cast<unsigned char>(text[++i]));
            out += shown;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace qor::cli
