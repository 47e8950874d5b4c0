#pragma once
// Push-buttons with hot keys in open panels, polled one step at a time.
// A button box is 3 rows high and label length + 4 columns wide: the frame
// on its outer cells, the label on the middle row from 2 columns in.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/Machine.h"

namespace vocatrek {

struct Toolkit;

struct Button {
    int frame = 0;  // 0..8, as for a panel
    int normalAttr = 0;
    int highlightAttr = 0;  // the whole box while the button is current
    int row = 0, col = 0;   // top-left of the box, 0-based screen cell
    int widthLess1 = 0;     // label length + 3
    KeyCode hotKey = 0;     // full BIOS key code
};

inline constexpr int kMaxButtons = 32;

struct ButtonTable {
    std::array<Button, kMaxButtons + 1> buttons{};  // 1..32 used
    // Bar state kept between polls; DefineButton clears it.
    int current = 0;       // highlighted button, 0 none
    int lastPressed = 0;   // held down with the mouse, 0 none
    bool pressed = false;  // the left button was seen down over a button
    // The user moved along the bar (Left, Right, a press on a button): the
    // screen's focus follows the highlight until a button is chosen.
    bool focusFollows = false;
    // A wheel notch up or down, wherever the mouse is, acts as this hot
    // key (the button that has it is chosen); 0: the wheel does nothing.
    // Kept until changed: DefineButton leaves it alone.
    KeyCode wheelUpKey = 0;
    KeyCode wheelDownKey = 0;
};

// A button by name: where its box stands in its panel, what it shows and
// which key presses it.
struct ButtonSpec {
    int rowOffset = 0, columnOffset = 0;  // from the panel's inner top-left
    std::string_view label = {};
    KeyCode hotKey = 0;
    int frame = 0;
    int normalAttr = 0;
    int highlightAttr = 0;

    // The box: 3 rows, the label and 2 columns either side.
    static constexpr int kHeight = 3;
    constexpr int Width() const { return static_cast<int>(label.size()) + 4; }
};

enum class ButtonDefinition {
    Defined,
    PanelNotOpen,
    BadButton,  // a number outside 1..32, or a frame type outside 0..8
};

// Defines button number button (1..32) with its box at the panel's inner
// top-left plus the offsets and draws it in its normal colour. The mouse
// cursor is left alone (callers hide it first). Nothing is drawn unless
// the button is Defined; the bar state is cleared in every case.
ButtonDefinition DefineButton(Toolkit& tk, int panel, int button, const ButtonSpec& spec);

// The buttons one bar polls: first..first + count - 1.
struct ButtonRange {
    int first = 1;
    int count = 0;
    constexpr int Last() const { return first + count - 1; }
    // What PollButtonBar accepts: first in 1..32, the last button at most
    // 31 (and so never past the table).
    constexpr bool Pollable() const { return first >= 1 && first <= kMaxButtons && Last() <= 31; }
};

// What one poll did.
struct ButtonPoll {
    // The current button afterwards: the one highlighted, or first - 1 /
    // last + 1 after Left / Right past either end, or 0 after Esc.
    std::int16_t current = 0;
    std::int16_t chosen = 0;  // the chosen button, 0 none
    // A key the poll read that moved nothing and chose nothing (not Left,
    // Right, Esc, Return or a hot key of these buttons), else 0. The caller
    // may give it a meaning of its own; for the bar it was nothing.
    KeyCode otherKey = 0;
};

// One poll of the bar: highlights current (unless it already is), handles
// at most the pending key or mouse action and returns as soon as nothing
// is pending (with the machine's rule that the poll after an empty one
// waits for input, a caller's loop does not spin). A wheel notch chooses
// as the hot key the table names for it (wheelUpKey, wheelDownKey). The
// current button is drawn in its highlight colour, reverse video on a
// monochrome screen. Every return shows the mouse cursor.
// The screen's focus is left where the caller put it (the viewer: the shop
// shown) until the user moves along the bar; from then until a button is
// chosen (and on the one chosen) it stands on the current button's label,
// first cell.
// Refused, nothing drawn or read, the mouse cursor shown: a range that is
// not Pollable().
std::optional<ButtonPoll> PollButtonBar(Toolkit& tk, std::int16_t current, ButtonRange bar);

}  // namespace vocatrek
