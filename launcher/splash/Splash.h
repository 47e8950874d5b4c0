#pragma once
// The launcher's animated splash screen, drawn with FastPrint and
// PaintRect on any machine: the maker's name and logo, then the product
// name, ListDate and the prompt, then the wait for the space bar.

#include <functional>
#include <span>
#include <string_view>

#include "tui/Toolkit.h"

namespace vocatrek {

// Called after each step of a rising picture has been presented. The
// launcher waits one frame time in it (keys do not cut it short, unlike
// the splash pauses); tests take a snapshot of the screen.
using StepShown = std::function<void()>;

// A picture of L lines (its blank line counted) rising from startRow.
// At step j (from 1) lines 1..min(j, L) are written at column 1, line k on
// row startRow - (j - k). The steps end once line 1 would move onto
// stopRow, so line k finishes on row stopRow + k.
struct RisingPicture {
    std::span<const std::string_view> lines;
    int startRow = 0;
    int stopRow = 0;
};

void RisePicture(Toolkit& tk, const RisingPicture& picture, const StepShown& stepShown);

// Everything up to the prompt "Hit SPACE BAR to continue". A key pressed
// during a pause ends that pause and stays in the keyboard buffer, so it
// also ends every later pause.
void ShowSplash(Toolkit& tk, std::string_view listDate, const StepShown& stepShown);

// Reads and throws away keys until one with character code 32 arrives.
void WaitForSpaceBar(Machine& machine);

// ShowSplash, then WaitForSpaceBar.
void RunSplash(Toolkit& tk, std::string_view listDate, const StepShown& stepShown);

}  // namespace vocatrek
