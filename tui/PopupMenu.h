#pragma once
// The pop-up menu: items in newspaper columns inside an open panel,
// sideways scrolling, a scroll bar on the bottom frame row.

#include <cstdint>
#include <span>
#include <string>

namespace vocatrek {

struct Toolkit;

// Runs until an item is accepted (Return, a click) or the menu is left
// (Esc, a press on the top-left frame corner). Writes choice and start
// (the selection when it ended) and accepted (1 or 0). Refused (number :=
// -1): panel not open, column width outside 1..inner width, count outside
// 1..255 or larger than the list.
void PopupMenu(Toolkit& tk, std::int16_t& number, std::int16_t& start, int columnWidth,
               int count, int barAttr, std::span<const std::string> items,
               std::int16_t& choice, std::int16_t& accepted);

}  // namespace vocatrek
