#pragma once
// A state file whose length is not a whole number of records ends in a
// cut-off piece (a copy stopped half-way, a disk that filled). Nothing
// shows it, and the next compaction or append would drop or overwrite it,
// so before either those bytes are appended to "XX.CUT" beside the state
// file in the data directory (CA.CUT for CA.DAT) and flushed to disk.

#include <cstdint>
#include <string>
#include <string_view>

#include "store/files/FileIo.h"

namespace vocatrek {

// What was kept of a state file's cut-off last record.
struct StrayBytesKept {
    std::int64_t bytes = 0;  // 0: the file ended on a whole record
    std::string cutFile;     // where they went, e.g. "CA.CUT"
};

// "CA.CUT" for "CA.DAT".
std::string CutFileOf(const std::string& stateFile);

// "CA.DAT: 120 stray bytes kept in CA.CUT": what the screen and the
// command line tell.
std::string StrayBytesMessage(const std::string& stateFile, const StrayBytesKept& kept);

// Appends bytes to the file cutFile of the data directory, durable
// (fsync) before returning: created exclusively when absent, never opened
// through a link, and anything but a regular file under its name refused
// (FatalError naming it). What every file's cut-off bytes are kept by.
void KeepBytesAside(FileIo& io, const std::string& cutFile, std::string_view bytes);

// Reads the piece after the last whole record of the state file open on
// stateFd (size bytes long) and appends it to its .CUT file, durable
// (fsync) before returning. The .CUT file is created exclusively when
// absent and never opened through a link; anything but a regular file
// under its name is refused. Nothing is done when size is a whole number
// of records. Failures are FatalError naming the .CUT file or the state
// file. Pre: the lock of the data directory is held.
StrayBytesKept KeepStrayBytes(FileIo& io, int stateFd, const std::string& stateFile, off_t size);

}  // namespace vocatrek
