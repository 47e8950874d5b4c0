#pragma once
// What the launcher and the main program both know of the data
// directory: whether a directory holds state files, and how the launcher
// tells the program it runs in its place that the directory is new.

#include <string>

#include "store/files/FileIo.h"

namespace vocatrek {

// Set by the launcher, for the program it runs in its place only, when
// the data directory is the default one and holds no state file yet: the
// directory as the user would type it ("~/.local/share/vocatrek"). The
// program shows it once and takes it out of its environment.
inline constexpr const char* kNewDataDirectoryVariable = "VOCATREK_NEW_DATA";

// True when dir holds an entry named like one of the 52 state files,
// whatever it is (a link, even a dangling one, counts: the program would
// open that name).
bool HoldsStateFile(FileIo& io, const std::string& dir);

}  // namespace vocatrek
