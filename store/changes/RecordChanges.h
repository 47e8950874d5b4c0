#pragma once
// The changes of single records, one set for every writer (the edit, add
// and delete screens, the command-line tools). Each runs wholly under the
// locks of the state file (StateFileLock.h) on the file as it is at that
// moment, so a second copy of the program that compacted or changed the
// file in the meantime is neither overwritten nor duplicated:
// - a replace or delete first checks that the record still holds the
//   bytes the user was shown, else looks for those bytes in the file as it
//   is now and changes that record, else changes nothing (Vanished);
// - an append goes at the end of the file as it is, never at a count
//   remembered from before; a cut-off last record it would overwrite is
//   kept aside in the .CUT file first (StrayBytes.h).
// Every saved record is durable (fsync) before the locks are let go.
// waiter: asked while another copy holds a lock (GaveUp when it gives
// up: nothing changed); none: wait blocked.

#include <cstdint>
#include <string>

#include "store/files/StateFileLock.h"
#include "store/files/FileIo.h"
#include "store/records/JobShopRecord.h"
#include "store/files/StrayBytes.h"

namespace vocatrek {

enum class ChangeOutcome {
    Saved,
    Vanished,  // the shown shop is no longer in the file: nothing changed
    Full,      // the file already holds the most records: nothing changed
    GaveUp,    // another copy held the file and the waiter gave up: nothing changed
};

struct ChangeResult {
    ChangeOutcome outcome = ChangeOutcome::Saved;
    std::int16_t record = 0;  // where the change was saved (from 1)
    std::int16_t count = 0;   // records in the file afterwards
    StrayBytesKept stray;     // an append's cut-off last record, kept aside
};

// The shop shown as record shownAt, whose bytes were shown, becomes record.
ChangeResult ReplaceRecord(FileIo& io, const std::string& stateFile, std::int16_t shownAt,
                           const RecordBytes& shown, const JobShopRecord& record, LockWaiter* waiter = nullptr);
// The shown shop gets Status "Y"; compaction drops it.
ChangeResult MarkRecordDeleted(FileIo& io, const std::string& stateFile, std::int16_t shownAt,
                               const RecordBytes& shown, LockWaiter* waiter = nullptr);
// record after the last one in the file.
ChangeResult AppendRecord(FileIo& io, const std::string& stateFile, const JobShopRecord& record,
                          LockWaiter* waiter = nullptr);

}  // namespace vocatrek
