#pragma once
// The main program over a machine and the file system: start-up, then the
// screens until the user quits. File failures are thrown as FatalError
// (platform/FatalError.h) after nothing already saved has been lost; the
// caller restores the terminal and reports them.

#include <string>

#include "app/EntryPoint.h"
#include "store/files/FileIo.h"
#include "platform/Machine.h"

namespace vocatrek {

// The directory of the running program (from /proc/self/exe).
std::string OwnDirectory();

struct ProgramState;

// Runs entry points from entry until one names none (the program has
// ended); returns the last.
EntryPoint RunEntryPoints(ProgramState& ps, EntryPoint entry);

// Returns the process exit status (0 after quitting). programDirectory is
// where the boss-key picture is looked for; newDataDirectory (code page
// 437) names the data directory when the launcher found it new.
int RunMainProgram(Machine& machine, FileIo& io, const std::string& programDirectory,
                   const std::string& newDataDirectory = {});
inline int RunMainProgram(Machine& machine, FileIo& io) {
    return RunMainProgram(machine, io, OwnDirectory());
}

}  // namespace vocatrek
