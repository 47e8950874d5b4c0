#pragma once
// The stack of shadowed, bordered pop-up windows, each saving the screen
// under it in one 8192-byte area.
//
// Invariant: entries are packed in opening order and only the last one is
// ever removed; the area is never written past its end.

#include <array>
#include <cstdint>

namespace vocatrek {

struct Toolkit;

struct WindowStack {
    static constexpr int kAreaBytes = 8192;
    // Entry: length (16 bits), video offset (16 bits), width, height (one
    // byte each), then width * height cells (character, attribute).
    std::array<std::uint8_t, kAreaBytes> area{};
    int usedBytes = 0;
    int count = 0;
};

// Arguments as for the window of the system: 1-based row and column,
// colour, border 0..8, shadow 0..2, explode 1 = animated. A refused call
// (bottom row 24 or lower, right column 79 or further, area full, row or
// column 0) does nothing at all.
void OpenWindow(Toolkit& tk, int row, int col, int height, int width, int attr, int border,
                int shadow, int explode);

// Which side of a window casts its shadow, one cell wide, onto the row
// below and the column beside it.
enum class WindowShadow : int { None = 0, Left = 1, Right = 2 };

// A window by its rectangle: 1-based rows and columns, the border's cells
// included, so the window is bottom - top + 1 rows high.
struct WindowSpec {
    int top = 0, left = 0, bottom = 0, right = 0;
    int attr = 0;
    int border = 0;  // 0 none, 1..8 the border styles
    WindowShadow shadow = WindowShadow::None;
    bool explode = false;  // grows from its centre as it opens

    constexpr int Height() const { return bottom - top + 1; }
    constexpr int Width() const { return right - left + 1; }
};

// The same window as OpenWindow(row, col, height, width, ...) above.
void OpenWindow(Toolkit& tk, const WindowSpec& window);

// Pops the last window and restores the screen under it; an empty stack
// does nothing.
void CloseWindow(Toolkit& tk);

}  // namespace vocatrek
