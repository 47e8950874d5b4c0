#pragma once
// Printing the entry the viewer shows: one mailing label (with the
// list-date label after it) or one page of full information.

#include "app/EntryPoint.h"
#include "app/ProgramState.h"

namespace vocatrek {

// Pre: the viewer is on screen (panels 2 and 4, its three windows), the
// state file is open and ps.record is record CurrentRecord. Reads no
// record and leaves CurrentRecord alone. Returns ViewerCommand, or
// QuitProgram with the viewer closed.
EntryPoint PrintEntry(ProgramState& ps);

}  // namespace vocatrek
