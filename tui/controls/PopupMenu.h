#pragma once
// The pop-up menu: items in newspaper columns inside an open panel,
// sideways scrolling one column at a time, a scroll bar with a thumb on
// the panel's bottom frame row.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/Machine.h"

namespace vocatrek {

struct Toolkit;

// A menu by what it shows: the items, the width of a column, the colour
// of the scroll bar, the item highlighted first, and the keys that leave
// it besides Esc.
struct MenuSpec {
    std::span<const std::string> items = {};  // 1..255 of them
    int columnWidth = 0;                      // 1..inner width
    int barAttr = 0;
    std::int16_t start = 0;  // clamped to the list
    // A key matches by its character code when it has one (the same
    // character from the main keys or the keypad), else by its whole code.
    std::span<const KeyCode> exitKeys = {};
    // The attribute each item is written in, item 0 first (one that stands
    // out from the others); empty, or past its end: the panel's text
    // attribute. The highlight is the same on every item.
    std::span<const int> itemAttrs = {};
};

enum class MenuEnding {
    Chosen,   // Return, or a click on an item
    Left,     // Esc, or a press on the panel's top-left frame corner
    ExitKey,  // one of the menu's exit keys
    Refused,  // nothing drawn or read
};

struct MenuOutcome {
    MenuEnding ending = MenuEnding::Refused;
    std::int16_t item = 0;  // the highlighted item when the menu ended (0-based)
    KeyCode exitKey = 0;    // the key that left the menu, with ExitKey

    // The item chosen; none when the menu was left or refused.
    std::optional<std::int16_t> Chosen() const {
        if (ending != MenuEnding::Chosen) return std::nullopt;
        return item;
    }
};

// Runs the menu in the open panel from its start item until an item is
// chosen or the menu is left; the panel keeps its contents and highlight,
// and the caller closes it.
//
// Item i stands at inner row (i - first shown) mod inner height, inner
// column ((i - first shown) \ inner height) * columnWidth, where the first
// shown item is always a multiple of the inner height. A wheel notch
// (anywhere) moves the selection as Up or Down. On a monochrome screen the
// highlight and the thumb stand out in reverse video (tui/Highlight.h).
// The screen's focus follows the highlight, on the item's first cell.
//
// Refused: panel not open or without interior rows, columnWidth outside
// 1..inner width, no items or more than 255.
MenuOutcome PopupMenu(Toolkit& tk, int panel, const MenuSpec& menu);

}  // namespace vocatrek
