#pragma once
// Cell colouring shared by the pop-up menu, the button bar and the text
// list. Rows and columns are 0-based screen cells; whatever lies outside
// the screen is dropped (panels may reach below row 25).

#include <cstdint>

#include "platform/TextScreen.h"
#include "tui/drawing/ScreenCells.h"

namespace vocatrek {

// Foreground and background exchanged (23 = 17h gives 71h): the look of
// a highlight bar and of scroll-bar arrows. The blink bit becomes the
// intensity bit of the new foreground.
constexpr int SwappedAttr(int attr) {
    return ((attr & 0x0F) << 4) | ((attr >> 4) & 0x0F);
}

// Sets the attribute of rows top..bottom, columns left..right (inclusive),
// leaving the characters alone.
inline void RecolourRect(TextScreen& screen, int top, int left, int bottom, int right, int attr) {
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c)
            if (OnScreen(r, c)) screen.Attr(r, c) = static_cast<std::uint8_t>(attr);
}

}  // namespace vocatrek
