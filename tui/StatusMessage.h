#pragma once
// The status-line message: borrows row 25 for one key press.

#include <string_view>

namespace vocatrek {

struct Toolkit;

// Shows text (at most 50 characters) and a blinking "Press a key" on row
// 25, sounds the bell, waits for a key and puts row 25 and the cursor
// back exactly as they were. Returns the key's character code (0 for an
// extended key).
int StatusMessage(Toolkit& tk, std::string_view text);

}  // namespace vocatrek
