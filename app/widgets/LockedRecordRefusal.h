#pragma once
// The apology shown instead of editing or deleting a locked record (any
// Status but "N"): a red box over the form that waits for Return.

#include <array>
#include <string_view>

#include "tui/Toolkit.h"

namespace vocatrek {

// Five message lines, each 36 characters, blank-padded.
using RefusalLines = std::array<std::string_view, 5>;

// Opens the box, writes its title, lines and prompt, reads keys until
// Return (every other key is read and dropped) and closes the box again.
void ShowLockedRecordRefusal(Toolkit& tk, const RefusalLines& lines);

}  // namespace vocatrek
