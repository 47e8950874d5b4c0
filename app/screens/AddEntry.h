#pragma once
// Adding new shops to the current state: an empty record form, the field
// editor and the add menu, one entry after another.

#include <string>
#include <string_view>

#include "app/EntryPoint.h"
#include "app/ProgramState.h"
#include "app/widgets/RecordForm.h"
#include "store/search/FindShops.h"
#include "store/changes/RecordChanges.h"

namespace vocatrek {

// Shown, and nothing written, when the state file already holds the most
// records a 16-bit record number can reach.
inline constexpr std::string_view kStateFileFullMessage = "This state is full: 32767 shops at most";

// Entered from the viewer with its windows and the state file closed.
// Saved entries are appended in the order added; the two Return to View
// items compact the file, Esc does not. CurrentRecord is not changed.
// Returns OpenViewer, or QuitProgram.
EntryPoint AddEntry(ProgramState& ps);

// Appends ps.record with Status "N" after the last record of the state
// file as it is now, under a "Saving..." box, and sets RecordCount to the
// records the file then holds; then closes the add menu (the guard of
// panel 3 and its window); the form stays. Full when the file holds the most records
// already (another copy may have filled it), GaveUp when the wait for
// another copy was given up: nothing is written. A cut-off last record the
// new one covers is kept aside and told on the status row.
SaveResult SaveNewRecord(ProgramState& ps, PopupGuard& menu);

}  // namespace vocatrek
