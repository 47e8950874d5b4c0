#pragma once
// Deleting the record the viewer shows, after a look at it in the record
// form and a confirmation in the delete menu.

#include "app/EntryPoint.h"
#include "app/ProgramState.h"

namespace vocatrek {

// Entered from the viewer with its windows closed, the state file open and
// ps.record holding record CurrentRecord. Only a record whose Status is
// "N" can be deleted: it is marked "Y" and the file compacted at once,
// which drops it. Any other record is refused and nothing is written.
// Returns OpenViewer, or QuitProgram.
EntryPoint DeleteEntry(ProgramState& ps);

}  // namespace vocatrek
