#pragma once
// Where the 80 x 25 screen sits in a terminal of a given size: centred in
// a larger one; in a smaller one it does not fit and a one-line notice
// says the size needed and the size now.

#include <string>

#include "platform/terminal/ScreenDiff.h"

namespace vocatrek {

struct TerminalLayout {
    int rows = 0;
    int cols = 0;
    bool fits = false;
    ScreenOrigin origin;  // 0-based terminal cell of screen cell (1, 1), when it fits
};

TerminalLayout LayoutFor(int rows, int cols);

// The notice for a terminal too small, at most `cols` characters (ASCII).
std::string SizeNotice(int rows, int cols);

// A terminal cell (0-based) as a cell of the screen, clamped onto it.
struct ScreenCell {
    int row = 0;
    int col = 0;
};
ScreenCell ToScreenCell(const TerminalLayout& layout, int terminalRow, int terminalCol);

}  // namespace vocatrek
