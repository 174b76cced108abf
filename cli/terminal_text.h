#pragma once
// Story text on its way to a terminal: a control character in a story (an
// escape sequence that moves the cursor, clears the screen or sets the
// window's title) is shown as text, never sent as it is.
#include <string>
#include <string_view>

namespace qor::cli {

// C0 controls and DEL as "\x1b", "\x7f"; the C1 controls of UTF-8 (U+0080 to
// U+009F) as "\u009b". Everything else stays as it is.
std::string VisibleControls(std::string_view text);

} // namespace qor::cli
