#pragma once
// The quit path, which every menu reaches.

#include "app/EntryPoint.h"
#include "app/ProgramState.h"

namespace vocatrek {

// Ends the main program without asking and without saving: records are
// written only by their own operations. The callers close what they opened
// first; what is still held is let go here: the state file is closed
// unchanged, all panels are forgotten, the top window is closed (the ones
// below it are not restored) and the whole screen is cleared to blanks in
// the text colour, cursor at row 1, column 1. Returns EntryPoint::End.
EntryPoint QuitProgram(ProgramState& ps);

}  // namespace vocatrek
