#pragma once
// The help window: one of the four help texts in a framed, scrollable
// panel over the menu that asked for it.

#include "app/screens/HelpTexts.h"
#include "app/ProgramState.h"

namespace vocatrek {

// Returns when the user has closed the help window (Esc, or a click on its
// upper-left corner). Changes nothing of the program state, and leaves
// every cell of the screen as it found it.
void ShowHelp(ProgramState& ps, HelpText text);

}  // namespace vocatrek
