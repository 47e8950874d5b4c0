#include "platform/terminal/ScreenDiff.h"

#include <cstring>

#include "text/Cp437.h"

namespace vocatrek {

namespace {

// DECSCUSR shapes; the text-mode cursor blinks.
constexpr int kBlinkingBlock = 1;
constexpr int kBlinkingUnderline = 3;

void AppendNumber(std::string& out, int n) {
    char digits[12];
    int len = 0;
    do {
        digits[len++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (len > 0) out.push_back(digits[--len]);
}

bool CursorShows(const TextCursor& c) {
    // Bit 5 of the start scan line switches the hardware cursor off.
    return c.visible && !(c.start & 0x20) && c.row >= 0 && c.row < TextScreen::kRows &&
           c.col >= 0 && c.col < TextScreen::kCols;
}

}  // namespace

void ScreenDiff::SetOrigin(ScreenOrigin origin) {
    if (origin != origin_) valid_ = false;
    origin_ = origin;
}

void ScreenDiff::SetDepth(ColourDepth depth) {
    if (depth != depth_) valid_ = false;
    depth_ = depth;
}

void ScreenDiff::MoveTo(int row, int col, std::string& out) const {
    out += "\x1b[";
    AppendNumber(out, origin_.row + row + 1);
    out.push_back(';');
    AppendNumber(out, origin_.col + col + 1);
    out.push_back('H');
}

void ScreenDiff::Render(const TextScreen& screen, std::string& out) {
    const ColourDepth depth =
        screen.mode == TextScreen::kMonochromeMode ? ColourDepth::Monochrome : depth_;
    if (valid_ && shown_.mode != screen.mode) valid_ = false;  // every look changes
    const bool full = !valid_;
    if (full) {
        // Margins of a larger terminal are left in its default colours.
        out += "\x1b[0m\x1b[2J";
        pen_ = -1;
    }

    bool written = false;
    for (int row = 0; row < TextScreen::kRows; ++row) {
        const int rowStart = TextScreen::Offset(row, 0);
        if (!full && std::memcmp(&shown_.bytes[rowStart], &screen.bytes[rowStart], 2 * TextScreen::kCols) == 0)
            continue;
        auto changed = [&](int col) {
            const int at = rowStart + 2 * col;
            return full || shown_.bytes[at] != screen.bytes[at] ||
                   shown_.bytes[at + 1] != screen.bytes[at + 1];
        };
        int col = 0;
        while (col < TextScreen::kCols) {
            if (!changed(col)) {
                ++col;
                continue;
            }
            if (!written && cursorShown_) {
                out += "\x1b[?25l";  // no cursor wandering over the cells being written
                cursorShown_ = false;
            }
            written = true;
            MoveTo(row, col, out);
            for (; col < TextScreen::kCols && changed(col); ++col) {
                const int attr = screen.Attr(row, col);
                AppendAttributeChange(out, pen_, attr, depth);
                pen_ = attr;
                AppendUtf8(out, Cp437ToUnicode(screen.Char(row, col)));
            }
        }
    }

    RenderCursor(screen.cursor, written, out);
    shown_ = screen;
    valid_ = true;
}

void ScreenDiff::RenderCursor(const TextCursor& cursor, bool cellsWritten, std::string& out) {
    if (!CursorShows(cursor)) {
        if (cursorShown_) out += "\x1b[?25l";
        cursorShown_ = false;
        return;
    }
    const int shape = cursor.start <= 1 ? kBlinkingBlock : kBlinkingUnderline;
    if (shape != cursorShape_) {
        out += "\x1b[";
        AppendNumber(out, shape);
        out += " q";
        cursorShape_ = shape;
    }
    const bool moved = cursor.row != shown_.cursor.row || cursor.col != shown_.cursor.col;
    if (cellsWritten || moved || !cursorShown_) MoveTo(cursor.row, cursor.col, out);
    if (!cursorShown_) out += "\x1b[?25h";
    cursorShown_ = true;
}

}  // namespace vocatrek
