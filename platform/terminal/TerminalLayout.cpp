#include "platform/terminal/TerminalLayout.h"

#include <algorithm>

#include "platform/TextScreen.h"

namespace vocatrek {

TerminalLayout LayoutFor(int rows, int cols) {
    TerminalLayout l;
    l.rows = rows;
    l.cols = cols;
    l.fits = rows >= TextScreen::kRows && cols >= TextScreen::kCols;
    if (l.fits) l.origin = {(rows - TextScreen::kRows) / 2, (cols - TextScreen::kCols) / 2};
    return l;
}

std::string SizeNotice(int rows, int cols) {
    const std::string now = std::to_string(cols) + " x " + std::to_string(rows);
    std::string text = "Vocatrek needs a terminal of at least 80 x 25; this one is " + now + ".";
    if (static_cast<int>(text.size()) > cols) text = "Needs 80 x 25, now " + now;
    if (static_cast<int>(text.size()) > cols) text.resize(static_cast<std::size_t>(std::max(cols, 0)));
    return text;
}

ScreenCell ToScreenCell(const TerminalLayout& layout, int terminalRow, int terminalCol) {
    return {std::clamp(terminalRow - layout.origin.row, 0, TextScreen::kRows - 1),
            std::clamp(terminalCol - layout.origin.col, 0, TextScreen::kCols - 1)};
}

}  // namespace vocatrek
