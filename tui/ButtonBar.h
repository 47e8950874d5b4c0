#pragma once
// Push-buttons with hot keys in open panels, polled one step at a time.
// A button box is 3 rows high and label length + 4 columns wide: the frame
// on its outer cells, the label on the middle row from 2 columns in.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/Machine.h"

namespace vocatrek {

struct Toolkit;

struct Button {
    int panel = 0;  // where it was defined; kept, not used afterwards
    int frame = 0;  // 0..8, as for a panel
    int normalAttr = 0;
    int spareAttr = 0;      // kept, never used
    int highlightAttr = 0;  // the whole box while the button is current
    int row = 0, col = 0;   // top-left of the box, 0-based screen cell
    int widthLess1 = 0;     // label length + 3
    KeyCode hotKey = 0;     // full BIOS key code
};

struct ButtonTable {
    std::array<Button, 33> buttons{};  // 1..32 used
    // Bar state kept between polls; DefineButton clears it.
    int current = 0;       // highlighted button, 0 none
    int lastPressed = 0;   // held down with the mouse, 0 none
    bool pressed = false;  // the left button was seen down over a button
    // A wheel notch up or down, wherever the mouse is, acts as this hot
    // key (the button that has it is chosen); 0: the wheel does nothing.
    // Kept until changed: DefineButton leaves it alone.
    KeyCode wheelUpKey = 0;
    KeyCode wheelDownKey = 0;
};

// Defines button number button (1..32) with its box at the panel's inner
// top-left plus the offsets and draws it in normalAttr. The mouse cursor
// is left alone (callers hide it first). Refused, nothing drawn: panel :=
// -1 (not open), or else button := -1 (outside 1..32, or a frame type
// outside 0..8). The bar state is cleared in every case.
void DefineButton(Toolkit& tk, std::int16_t& panel, std::int16_t& button, KeyCode hotKey,
                  int spareAttr, int highlightAttr, int frame, int normalAttr, int columnOffset,
                  int rowOffset, std::string_view label);

// A button by name: where its box stands in its panel, what it shows and
// which key presses it.
struct ButtonSpec {
    int rowOffset = 0, columnOffset = 0;  // from the panel's inner top-left
    std::string_view label = {};
    KeyCode hotKey = 0;
    int frame = 0;
    int normalAttr = 0;
    int highlightAttr = 0;
    int spareAttr = 0;  // kept, never used

    // The box: 3 rows, the label and 2 columns either side.
    static constexpr int kHeight = 3;
    constexpr int Width() const { return static_cast<int>(label.size()) + 4; }
};

// The same button as DefineButton(... eleven arguments) above.
void DefineButton(Toolkit& tk, std::int16_t& panel, std::int16_t& button, const ButtonSpec& spec);

// One poll of buttons first..first + count - 1; it returns as soon as
// nothing is pending (with the machine's rule that the poll after an empty
// one waits for input, a caller's loop does not spin). current is the
// button to highlight on the way in and the current one on the way out; a
// Left or Right past either end returns first - 1 or last + 1, Esc returns
// 0. chosen := the chosen button, or 0. A wheel notch chooses as the
// hot key the table names for it (wheelUpKey, wheelDownKey). The current
// button is drawn in its highlight colour, reverse video on a monochrome
// screen. Refused (first := -1, the mouse
// cursor shown, nothing drawn, chosen untouched): first outside 1..32 or
// the last button above 31.
void PollButtonBar(Toolkit& tk, std::int16_t& current, std::int16_t& first, int count,
                   std::int16_t& chosen);
// The same poll, handing back what the bar does not use: otherKey := a
// key it read that moved nothing and chose nothing (not Left, Right, Esc,
// Return or a hot key of these buttons), else 0. The caller may give that
// key a meaning of its own; for the bar it was nothing.
void PollButtonBar(Toolkit& tk, std::int16_t& current, std::int16_t& first, int count,
                   std::int16_t& chosen, KeyCode& otherKey);

}  // namespace vocatrek
