#pragma once
// Push-buttons with hot keys in open panels, polled one step at a time.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/Machine.h"

namespace vocatrek {

struct Toolkit;

struct Button {
    int panel = 0;
    int frame = 0;
    int normalAttr = 0;
    int spareAttr = 0;
    int highlightAttr = 0;
    int row = 0, col = 0;  // top-left of the box, 0-based screen cell
    int widthLess1 = 0;    // label length + 3
    KeyCode hotKey = 0;
};

struct ButtonTable {
    std::array<Button, 33> buttons{};  // 1..32 used
    // Bar state kept between polls.
    int current = 0;
    int lastPressed = 0;
    bool pressed = false;
};

// Defines and draws button number button (1..32) at the panel's inner
// top-left plus the offsets. Refused: panel := -1 (not open) or button :=
// -1 (out of range); nothing drawn. Resets the bar state in any case.
void DefineButton(Toolkit& tk, std::int16_t& panel, std::int16_t& button, KeyCode hotKey,
                  int spareAttr, int highlightAttr, int frame, int normalAttr,
                  int columnOffset, int rowOffset, std::string_view label);

// One poll of buttons first..first+count-1; returns at once when nothing
// is pending. chosen := the chosen button or 0; current := where the
// highlight is. Refused (first := -1): first outside 1..32 or the last
// button above 31.
void PollButtonBar(Toolkit& tk, std::int16_t& current, std::int16_t& first, int count,
                   std::int16_t& chosen);

}  // namespace vocatrek
