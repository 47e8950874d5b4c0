#pragma once
// The help window: one of the four help texts in a framed, scrollable
// panel over the menu that asked for it; and any other text the program
// shows the same way (a shop's history, the keys added to the screens).

#include <span>
#include <string>

#include "app/screens/HelpTexts.h"
#include "app/ProgramState.h"
#include "tui/drawing/Panels.h"

namespace vocatrek {

// Returns when the user has closed the help window (Esc, or a click on its
// upper-left corner). Changes nothing of the program state, and leaves
// every cell of the screen as it found it.
void ShowHelp(ProgramState& ps, HelpText text);

// The lines (2 to 256) in a pop-up on panel's rectangle, in the help
// window's colours and with its keys, from the first page, until it is
// closed as the help window is. Pre: the panel fits its number's save
// area.
void ShowScrollingText(ProgramState& ps, const PanelSpec& panel, PanelNumber number,
                       std::span<const std::string> lines);

}  // namespace vocatrek
