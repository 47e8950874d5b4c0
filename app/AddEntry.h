#pragma once
// Adding new shops to the current state: an empty record form, the field
// editor and the add menu, one entry after another.

#include <string_view>

#include "app/EntryPoint.h"
#include "app/ProgramState.h"

namespace vocatrek {

// Shown, and nothing written, when the state file already holds the most
// records a 16-bit record number can reach.
inline constexpr std::string_view kStateFileFullMessage = "This state is full: 32767 shops at most";

// Entered from the viewer with its windows and the state file closed.
// Saved entries are appended in the order added; the two Return to View
// items compact the file, Esc does not. CurrentRecord is not changed.
// Returns OpenViewer, or QuitProgram.
EntryPoint AddEntry(ProgramState& ps);

// Appends ps.Record as record RecordCount + 1 with Status "N" under a
// "Saving..." box, raises RecordCount and closes the state file, then
// closes the add menu (panel 3 and its window); the form stays.
// Pre: RecordCount < kMaxRecords.
void SaveNewRecord(ProgramState& ps);

}  // namespace vocatrek
