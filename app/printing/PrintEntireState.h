#pragma once
// Printing a whole state from the state menu: the "Print" sub-menu in
// panel 4 over the state menu, and the four runs over every record of the
// state (mailing labels, phone list, fax list, full information).

#include "app/EntryPoint.h"
#include "app/ProgramState.h"

namespace vocatrek {

// Pre: the state list's and the state menu's panels are open, StateFile
// is set and no state file is open. Tests the printer first; the state
// file is open from the sub-menu's start until it is left. Returns
// StateMenu (sub-menu and state file closed) or QuitProgram.
EntryPoint PrintEntireState(ProgramState& ps);

}  // namespace vocatrek
