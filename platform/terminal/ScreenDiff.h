#pragma once
// The bytes that bring a terminal from the screen it shows to the current
// text screen.
//
// Keeps what the terminal shows (the last presented cells, its rendition,
// its cursor) and sends only the difference:
//  - only cells that changed; each run of adjacent changed cells on a row
//    is placed with one absolute cursor move and written in one go;
//  - the rendition is changed only where the next cell's attribute looks
//    different;
//  - every cell as the UTF-8 of its code page 437 glyph, so no byte of the
//    screen reaches the terminal as a control code; on a terminal of
//    another character set (CellCharset) as that set's byte of the glyph
//    (text/NarrowGlyphs.h), frame pieces and shades drawn in the
//    terminal's line-drawing set where it has them, the set entered only
//    before such a cell and left before a cell that is not one (a blank
//    may stay in it) and at the end of every update;
//  - the text cursor placed, shown or hidden, and its shape set (block
//    when its start scan line is 0 or 1, else underline); while it is
//    hidden, the terminal's cursor stands on the screen's focus (where
//    the user is), hidden too unless the focus is to be seen (ShowFocus),
//    and without a focus it is hidden where it is.
//
// Pre: the terminal's autowrap is off, so writing the last cell of a row
// (or of the terminal) never scrolls, and it shows the 80 x 25 screen at
// `origin` (0-based terminal row and column of the screen's top-left cell).

#include <optional>
#include <string>
#include <utility>

#include "platform/terminal/LineDrawing.h"
#include "platform/terminal/Palette.h"
#include "platform/TextScreen.h"
#include "text/NarrowGlyphs.h"

namespace vocatrek {

struct ScreenOrigin {
    int row = 0;
    int col = 0;
    bool operator==(const ScreenOrigin&) const = default;
};

// The character set the cells are written in, and for a set other than
// UTF-8 the terminal's line-drawing set (not usable: frames and shades as
// ASCII).
struct CellCharset {
    TerminalCharset set = TerminalCharset::Utf8;
    LineDrawing lines;
};

class ScreenDiff {
public:
    explicit ScreenDiff(ColourDepth depth = ColourDepth::TrueColour) : depth_(depth) {}

    // The terminal's contents are unknown (first frame, resize, return from
    // a stop): the next Render clears the terminal and sends every cell.
    // Its cursor and cursor shape are unknown too.
    void Invalidate() {
        valid_ = false;
        cursorShown_ = true;
        cursorShape_ = -1;
        cursorAt_.reset();
    }
    void SetOrigin(ScreenOrigin origin);
    // A monochrome display (mode 7) renders attributes monochrome whatever
    // the depth; otherwise this depth.
    void SetDepth(ColourDepth depth);
    // The next Render sends every cell again in this set.
    void SetCharset(CellCharset charset);
    // Whether the terminal's cursor is shown on the focus while the text
    // cursor is hidden (for braille displays and screen magnifiers that
    // want it seen); hidden there by default.
    void ShowFocus(bool shown) { showFocus_ = shown; }

    // Appends the update to out and takes `screen` as what the terminal now
    // shows.
    void Render(const TextScreen& screen, std::string& out);

private:
    void MoveTo(int row, int col, std::string& out) const;
    void AppendCell(std::uint8_t character, std::string& out);
    void LeaveLineDrawing(std::string& out);
    void RenderCursor(const TextScreen& screen, bool cellsWritten, std::string& out);
    // Places the terminal's cursor on (row, col) of the screen, shown in
    // the text cursor's shape.
    void ShowCursorAt(int row, int col, const TextCursor& shape, bool cellsWritten, std::string& out);

    ColourDepth depth_;
    ScreenOrigin origin_;
    bool valid_ = false;
    TextScreen shown_;           // what the terminal shows, when valid_
    int pen_ = -1;               // attribute of the terminal's rendition; -1 unknown
    bool cursorShown_ = true;    // the terminal's cursor is (or may be) visible
    int cursorShape_ = -1;       // DECSCUSR value last sent; -1 unknown
    // The screen cell the terminal's cursor was last moved to, while no
    // cell has been written since; none when unknown.
    std::optional<std::pair<int, int>> cursorAt_;
    CellCharset charset_;
    bool inLineDrawing_ = false;  // only ever true inside a Render
    bool showFocus_ = false;
};

}  // namespace vocatrek
