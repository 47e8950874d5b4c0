#pragma once
// Editing the record the viewer shows: the record form, the refusal of
// locked records, the field editor and the edit menu.

#include "app/EntryPoint.h"
#include "app/ProgramState.h"
#include "app/widgets/RecordForm.h"
#include "store/changes/RecordChanges.h"

namespace vocatrek {

// Entered from the viewer with its windows closed, the state file open and
// ps.record holding record CurrentRecord. Only a record whose Status is
// "N" can be edited; any other is refused and nothing is written. Kept
// changes are written back and the file is compacted; when another copy
// changed or deleted the shop meanwhile, nothing is written and the status
// row says so. Returns OpenViewer,
// or QuitProgram.
EntryPoint EditEntry(ProgramState& ps);

// Writes ps.record with Status "N" over the shop the viewer showed (the
// bytes in ps.shownRecord), under a "Saving..." box: at CurrentRecord when
// it still holds them, else wherever they are now (CurrentRecord follows);
// Vanished, nothing written, when no record holds them any more; GaveUp
// when the wait for another copy was given up. The state file is left
// closed.
SaveResult SaveEditedRecord(ProgramState& ps);

}  // namespace vocatrek
