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
//    screen reaches the terminal as a control code;
//  - the text cursor placed, shown or hidden, and its shape set (block
//    when its start scan line is 0 or 1, else underline).
//
// Pre: the terminal's autowrap is off, so writing the last cell of a row
// (or of the terminal) never scrolls, and it shows the 80 x 25 screen at
// `origin` (0-based terminal row and column of the screen's top-left cell).

#include <string>

#include "platform/terminal/Palette.h"
#include "platform/TextScreen.h"

namespace vocatrek {

struct ScreenOrigin {
    int row = 0;
    int col = 0;
    bool operator==(const ScreenOrigin&) const = default;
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
    }
    void SetOrigin(ScreenOrigin origin);
    // A monochrome display (mode 7) renders attributes monochrome whatever
    // the depth; otherwise this depth.
    void SetDepth(ColourDepth depth);

    // Appends the update to out and takes `screen` as what the terminal now
    // shows.
    void Render(const TextScreen& screen, std::string& out);

private:
    void MoveTo(int row, int col, std::string& out) const;
    void RenderCursor(const TextCursor& cursor, bool cellsWritten, std::string& out);

    ColourDepth depth_;
    ScreenOrigin origin_;
    bool valid_ = false;
    TextScreen shown_;           // what the terminal shows, when valid_
    int pen_ = -1;               // attribute of the terminal's rendition; -1 unknown
    bool cursorShown_ = true;    // the terminal's cursor is (or may be) visible
    int cursorShape_ = -1;       // DECSCUSR value last sent; -1 unknown
};

}  // namespace vocatrek
