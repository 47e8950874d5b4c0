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

constexpr bool OnScreen(int row, int col) {
    return row >= 0 && row < TextScreen::kRows && col >= 0 && col < TextScreen::kCols;
}

bool CursorShows(const TextCursor& c) {
    // Bit 5 of the start scan line switches the hardware cursor off.
    return c.visible && !(c.start & 0x20) && OnScreen(c.row, c.col);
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

void ScreenDiff::SetCharset(CellCharset charset) {
    charset_ = std::move(charset);
    valid_ = false;
}

void ScreenDiff::AppendCell(std::uint8_t character, std::string& out) {
    if (charset_.set == TerminalCharset::Utf8) {
        AppendUtf8(out, Cp437ToUnicode(character));
        return;
    }
    const NarrowGlyph& glyph = NarrowGlyphsOf(charset_.set)[character];
    if (const char drawn = charset_.lines.Glyph(glyph.lineDrawing)) {
        if (!inLineDrawing_) out += charset_.lines.enter;
        inLineDrawing_ = true;
        out.push_back(drawn);
        return;
    }
    // A blank is a blank in the line-drawing set too.
    if (glyph.byte != ' ') LeaveLineDrawing(out);
    out.push_back(static_cast<char>(glyph.byte));
}

void ScreenDiff::LeaveLineDrawing(std::string& out) {
    if (!inLineDrawing_) return;
    out += charset_.lines.leave;
    inLineDrawing_ = false;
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
            cursorAt_.reset();
            MoveTo(row, col, out);
            for (; col < TextScreen::kCols && changed(col); ++col) {
                const int attr = screen.Attr(row, col);
                AppendAttributeChange(out, pen_, attr, depth);
                pen_ = attr;
                AppendCell(screen.Char(row, col), out);
            }
        }
    }
    LeaveLineDrawing(out);

    RenderCursor(screen, written, out);
    shown_ = screen;
    valid_ = true;
}

void ScreenDiff::RenderCursor(const TextScreen& screen, bool cellsWritten, std::string& out) {
    const TextCursor& cursor = screen.cursor;
    if (CursorShows(cursor)) {
        ShowCursorAt(cursor.row, cursor.col, cursor, cellsWritten, out);
        return;
    }
    const ScreenFocus& focus = screen.focus;
    const bool onFocus = OnScreen(focus.row, focus.col);
    if (onFocus && showFocus_) {
        ShowCursorAt(focus.row, focus.col, cursor, cellsWritten, out);
        return;
    }
    if (cursorShown_) out += "\x1b[?25l";
    cursorShown_ = false;
    if (!onFocus) return;
    const std::pair<int, int> cell{focus.row, focus.col};
    if (cellsWritten || cursorAt_ != cell) MoveTo(focus.row, focus.col, out);
    cursorAt_ = cell;
}

void ScreenDiff::ShowCursorAt(int row, int col, const TextCursor& shapeOf, bool cellsWritten, std::string& out) {
    const int shape = shapeOf.start <= 1 ? kBlinkingBlock : kBlinkingUnderline;
    if (shape != cursorShape_) {
        out += "\x1b[";
        AppendNumber(out, shape);
        out += " q";
        cursorShape_ = shape;
    }
    const std::pair<int, int> cell{row, col};
    if (cellsWritten || cursorAt_ != cell || !cursorShown_) MoveTo(row, col, out);
    cursorAt_ = cell;
    if (!cursorShown_) out += "\x1b[?25h";
    cursorShown_ = true;
}

}  // namespace vocatrek
