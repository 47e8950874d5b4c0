#pragma once
// Editing the record the viewer shows: the record form, the refusal of
// locked records, the field editor and the edit menu.

#include "app/EntryPoint.h"
#include "app/ProgramState.h"

namespace vocatrek {

// Entered from the viewer with its windows closed, the state file open and
// ps.Record holding record CurrentRecord. Only a record whose Status is
// "N" can be edited; any other is refused and nothing is written. Kept
// changes are written back and the file is compacted. Returns OpenViewer,
// or QuitProgram.
EntryPoint EditEntry(ProgramState& ps);

// Writes ps.Record back as record CurrentRecord with Status "N", under a
// "Saving..." box. The state file is left open.
void SaveEditedRecord(ProgramState& ps);

}  // namespace vocatrek
