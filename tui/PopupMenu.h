#pragma once
// The pop-up menu: items in newspaper columns inside an open panel,
// sideways scrolling one column at a time, a scroll bar with a thumb on
// the panel's bottom frame row.

#include <cstdint>
#include <span>
#include <string>

#include "platform/Machine.h"

namespace vocatrek {

struct Toolkit;

// Highlights item start (clamped to the list) and runs until an item is
// accepted (Return, a click on an item) or the menu is left (Esc, a press
// on the panel's top-left frame corner). Then choice := start := the
// selection (0-based) and accepted := 1 or 0; the panel keeps its
// contents and highlight, and the caller closes it.
//
// Item i stands at inner row (i - first shown) mod inner height, inner
// column ((i - first shown) \ inner height) * columnWidth, where the first
// shown item is always a multiple of the inner height. A wheel notch
// (anywhere) moves the selection as Up or Down. On a monochrome screen the
// highlight and the thumb stand out in reverse video (tui/Highlight.h).
//
// Refused (number := -1, nothing drawn, nothing else written): panel not
// open or without interior rows, columnWidth outside 1..inner width, count
// outside 1..255 or longer than items.
void PopupMenu(Toolkit& tk, std::int16_t& number, std::int16_t& start, int columnWidth, int count,
               int barAttr, std::span<const std::string> items, std::int16_t& choice,
               std::int16_t& accepted);
// The same menu, also left by a key of exitKeys: accepted := 0 as for Esc,
// and exitKey := that key; exitKey := 0 on every other way out, and when
// refused. A key matches by its character code when it has one (the same
// character from the main keys or the keypad), else by its whole code.
void PopupMenu(Toolkit& tk, std::int16_t& number, std::int16_t& start, int columnWidth, int count,
               int barAttr, std::span<const std::string> items, std::int16_t& choice,
               std::int16_t& accepted, std::span<const KeyCode> exitKeys, KeyCode& exitKey);

}  // namespace vocatrek
