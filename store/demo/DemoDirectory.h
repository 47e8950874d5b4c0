#pragma once
// The demo's sample shops, which the package ships inside the program:
// eight states of invented job shops, the same on every machine, made
// from one seeded generator (DemoRecords.h); and a data directory filled
// with them, all or nothing, through the I/O seam, under the data
// directory's lock.

#include <cstdint>
#include <string>
#include <vector>

#include "store/files/FileIo.h"
#include "store/files/StateFileLock.h"

namespace vocatrek {

struct DemoStateFile {
    std::string name;   // "CA.DAT"
    std::string bytes;  // its records, in the order compaction leaves a file
};

// The demo's state files, in the order of the state list. Every other
// state has none, so the demo also shows a state made empty on first
// use; a few shops are marked deleted (for compaction to drop), a few
// locked (refused by edit and delete), one has no street address.
std::vector<DemoStateFile> DemoStateFiles();

enum class DemoOutcome {
    Filled,   // every file of the demo is in place now
    Refused,  // the directory holds state files: nothing written
    GaveUp,   // another copy held the lock and the waiter gave up
};

struct DemoFilled {
    DemoOutcome outcome = DemoOutcome::Filled;
    std::vector<std::string> written;  // the state files made now (Filled)
    std::int64_t shops = 0;            // the shops in them, those marked deleted not counted
    std::vector<std::string> present;  // the state files found there (Refused)
};

// Fills the current directory (the data directory) with the demo's state
// files. Refused when it holds a state file under any of the 52 names,
// unless every one it holds is the demo's own, byte for byte, and some
// of the demo's are missing: that is a demo stopped between its renames,
// which this one finishes. Each missing file is written whole under its
// work name ("!!DONE!!.CA", ImportWorkFile) and made durable before the
// first is renamed into place, so a failure or a stop before the renames
// leaves no state file, and one during them leaves whole files of the
// demo only. FatalError on a failing call, the work files made removed.
// waiter: asked while another copy holds the lock; none: wait.
DemoFilled FillWithDemo(FileIo& io, LockWaiter* waiter = nullptr);

}  // namespace vocatrek
