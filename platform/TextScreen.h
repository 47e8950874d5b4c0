#pragma once
// The 80 x 25 text screen: two-byte cells in display-memory order
// (character, then attribute), the text cursor and the display mode.
//
// Invariant: every access is inside the 4000 bytes; callers clamp first.

#include <array>
#include <cstdint>

namespace vocatrek {

struct TextCursor {
    int row = 0;          // 0-based
    int col = 0;          // 0-based
    bool visible = false;
    std::uint8_t start = 6;  // scan lines; start 0-1 draws a block
    std::uint8_t end = 7;
    bool operator==(const TextCursor&) const = default;
};

// Where the user is: the first cell of the current item (the highlighted
// menu item or button, the current line of a list, the shop shown, the
// message waiting for a key). Screen readers and braille displays follow
// the terminal's cursor, so the terminal's cursor stands here, hidden
// unless the user asks to see it. The toolkit sets it as it draws what is
// current; a window puts back, as it closes, the focus it was opened
// over. While the text cursor is shown, the user is there instead.
struct ScreenFocus {
    int row = -1;  // 0-based; -1: nothing is current
    int col = -1;
    bool operator==(const ScreenFocus&) const = default;
};

struct TextScreen {
    static constexpr int kRows = 25;
    static constexpr int kCols = 80;
    static constexpr int kCells = kRows * kCols;
    static constexpr int kColourMode = 3;
    static constexpr int kMonochromeMode = 7;

    // Cell (r, c), 0-based, at byte 2 * (r * 80 + c): character, attribute.
    std::array<std::uint8_t, kCells * 2> bytes{};
    TextCursor cursor;
    ScreenFocus focus;
    int mode = kColourMode;

    static constexpr int Offset(int row, int col) { return 2 * (row * kCols + col); }
    std::uint8_t& Char(int row, int col) { return bytes[Offset(row, col)]; }
    std::uint8_t& Attr(int row, int col) { return bytes[Offset(row, col) + 1]; }
    std::uint8_t Char(int row, int col) const { return bytes[Offset(row, col)]; }
    std::uint8_t Attr(int row, int col) const { return bytes[Offset(row, col) + 1]; }
    bool operator==(const TextScreen&) const = default;
};

}  // namespace vocatrek
