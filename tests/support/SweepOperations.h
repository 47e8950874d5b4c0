#pragma once
// The four changes of a state file that the fault and crash sweeps stop
// at every I/O call: an edit, an add, a delete (each from its entry point
// on, through the re-sort and the viewer that follows) and a plain
// compaction, each on the same 50-record file; the compaction's file ends
// in a cut-off record, which it keeps aside in AL.CUT. A probe run
// without a fault records what the state file must hold when the work
// stops at call k of the operation.

#include <string>
#include <vector>

#include "tests/support/FaultyFileIo.h"
#include "tests/support/ProgramSession.h"

namespace vocatrek::testing {

enum class SweepOperation { Edit, Add, Delete, Compaction };
inline constexpr SweepOperation kSweepOperations[] = {SweepOperation::Edit, SweepOperation::Add,
                                                     SweepOperation::Delete,
                                                     SweepOperation::Compaction};
const char* NameOf(SweepOperation op);

// The 50 records: a mix of "N", locked "D" and deleted "Y" records in no
// order, names repeating, so compaction drops, sorts and keeps ties.
std::vector<JobShopRecord> SweepRecords();

// Writes the state file, opens the channel as the viewer leaves it for
// the operation and scripts the operation's keys. Afterwards s.io.calls()
// is the number of calls made before the operation starts.
void PrepareOperation(ProgramSession& s, SweepOperation op);
// Runs the operation as the program would, from its entry point through
// the viewer that follows, until the viewer waits for a key. Throws what
// the program throws (FatalError, SimulatedCrash).
void RunOperation(ProgramSession& s, SweepOperation op);

// What a run without faults did, counted from the operation's first call.
struct SweepProbe {
    long calls = 0;        // I/O calls the operation makes
    long saveCall = 0;     // the write that saves the change (0: none)
    long renameCall = 0;   // the rename that puts the new file in place
    // The re-sort after a saved change, from its first call to the one
    // that lets go of its locks (0, 0: a plain compaction, no save).
    long resortFirst = 0, resortLast = 0;
    std::vector<IoEvent> log;
    std::string before;    // the state file before the operation
    std::string saved;     // ... once the change is saved, before compaction
    std::string finished;  // ... when the operation is done

    // The state file that must be found when the operation stopped at call
    // k (call k itself not done): the old file up to the save, the saved
    // change up to the rename, the finished result after it.
    const std::string& ExpectedAfterStopAt(long k) const;
    // Whether call k belongs to the re-sort after a saved change.
    bool InResort(long k) const { return resortFirst > 0 && k >= resortFirst && k <= resortLast; }
    // "call 17 (write !!TEMP!!.SRT)"
    std::string Describe(long k) const;
};
SweepProbe ProbeOperation(SweepOperation op);

// The bytes compaction must make of a state file's bytes: its whole
// records but those marked "Y", in ascending byte order.
std::string CompactedBytes(const std::string& stateFile);

// The cut-off record at the end of the compaction's state file.
extern const std::string kSweepStrayBytes;


}  // namespace vocatrek::testing
