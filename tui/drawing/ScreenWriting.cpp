#include "tui/drawing/ScreenWriting.h"

#include <algorithm>

#include "tui/Toolkit.h"

namespace vocatrek {

void FastPrint(Toolkit& tk, int row, int col, std::string_view text, int attr) {
    TextScreen& screen = tk.Screen();
    // Out-of-range rows land on the status row and out-of-range columns on
    // the last column, as the callers expect; the text then runs on.
    unsigned r = static_cast<unsigned>(row - 1);
    if (r >= TextScreen::kRows) r = TextScreen::kRows - 1;
    unsigned c = static_cast<unsigned>(col - 1);
    if (c >= TextScreen::kCols) c = TextScreen::kCols - 1;
    int cell = static_cast<int>(r * TextScreen::kCols + c);
    for (char ch : text) {
        if (cell >= TextScreen::kCells) break;
        screen.bytes[2 * cell] = static_cast<std::uint8_t>(ch);
        screen.bytes[2 * cell + 1] = static_cast<std::uint8_t>(attr);
        ++cell;
    }
}

void PaintRect(Toolkit& tk, int row, int col, int height, int width, int attr) {
    TextScreen& screen = tk.Screen();
    const int r = row - 1;
    const int c = col - 1;
    if (r < 0 || c < 0 || r >= TextScreen::kRows || c >= TextScreen::kCols) return;
    height = std::min(std::max(height, 1), TextScreen::kRows - r);
    width = std::min(std::max(width, 1), TextScreen::kCols - c);
    for (int y = r; y < r + height; ++y)
        for (int x = c; x < c + width; ++x) screen.Attr(y, x) = static_cast<std::uint8_t>(attr);
}

}  // namespace vocatrek
