#pragma once
// Direct screen writing: FastPrint and PaintRect write cells straight
// into the text screen and never move the text cursor. Shared by the
// main program and the launcher.

#include <string_view>

namespace vocatrek {

struct Toolkit;

// Writes text at (row, col), 1-based, in attr. Row 0 or above 25 prints on
// row 25; col 0 or past 80 starts at column 80. The text runs on from row
// to row; cells past the end of the screen are not written.
void FastPrint(Toolkit& tk, int row, int col, std::string_view text, int attr);

// Sets the attribute of every cell of the rectangle (1-based); height or
// width 0 counts as 1; the rectangle is clipped to the screen.
void PaintRect(Toolkit& tk, int row, int col, int height, int width, int attr);

}  // namespace vocatrek
