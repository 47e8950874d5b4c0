#pragma once
// Clipped cell access for the toolkit's drawing: every rectangle the
// toolkit is asked for may reach past the 25-row screen (panels accept
// rows up to 43), so these helpers drop whatever lies outside it.
// Rows and columns here are 0-based screen cells.

#include <algorithm>
#include <cstdint>

#include "platform/TextScreen.h"

namespace vocatrek {

constexpr bool OnScreen(int row, int col) {
    return row >= 0 && row < TextScreen::kRows && col >= 0 && col < TextScreen::kCols;
}

inline void PutCell(TextScreen& screen, int row, int col, std::uint8_t character, int attr) {
    if (!OnScreen(row, col)) return;
    screen.Char(row, col) = character;
    screen.Attr(row, col) = static_cast<std::uint8_t>(attr);
}

// Blanks in attr over rows top..bottom, columns left..right (inclusive);
// an empty or inverted rectangle clears nothing.
inline void ClearRect(TextScreen& screen, int top, int left, int bottom, int right, int attr) {
    top = std::max(top, 0);
    left = std::max(left, 0);
    bottom = std::min(bottom, TextScreen::kRows - 1);
    right = std::min(right, TextScreen::kCols - 1);
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) PutCell(screen, r, c, ' ', attr);
}

// Moves rows top+1..bottom of columns left..right up by one and blanks the
// bottom row in attr. A source row below the screen counts as blank.
inline void ScrollRectUp(TextScreen& screen, int top, int left, int bottom, int right, int attr) {
    left = std::max(left, 0);
    right = std::min(right, TextScreen::kCols - 1);
    for (int r = std::max(top, 0); r < bottom && r < TextScreen::kRows; ++r) {
        for (int c = left; c <= right; ++c) {
            if (r + 1 < TextScreen::kRows) {
                screen.Char(r, c) = screen.Char(r + 1, c);
                screen.Attr(r, c) = screen.Attr(r + 1, c);
            } else {
                PutCell(screen, r, c, ' ', attr);
            }
        }
    }
    ClearRect(screen, bottom, left, bottom, right, attr);
}

}  // namespace vocatrek
