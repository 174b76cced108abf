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

} // namespace qor
