#pragma once
// Compaction of a state file: records marked deleted (Status "Y") are
// dropped, the others re-sorted by their full 186 bytes, through the work
// files "!!TEMP!!.SRT" (one 188-byte text line per record, in the data
// directory) and "!!DONE!!.SRT" (the new record file, beside the real
// file: the target's directory when the state file is a symbolic link).

#include <span>
#include <string>

#include "store/files/StateFileLock.h"
#include "store/files/FileIo.h"
#include "store/records/JobShopRecord.h"
#include "store/changes/NewStateFile.h"
#include "store/files/StrayBytes.h"

namespace vocatrek {

// What compaction found: Empty when no record was left to sort (the
// screen says "File not found!"; the state file is then empty); GaveUp
// when the waiter gave up while another copy held a lock (nothing done).
enum class CompactionOutcome { Compacted, Empty, GaveUp };

struct CompactionResult {
    CompactionOutcome outcome = CompactionOutcome::Compacted;
    StrayBytesKept stray;  // a cut-off last record, kept aside before it was dropped
};

// Pre: the state-file channel is closed. On return both work files are
// gone and stateFile holds the compacted, sorted records.
//
// Crash safety: the new file is made durable and then renamed over the
// real file, so at every instant stateFile names either the whole old
// file or the whole new one. Any failure is FatalError, after the work
// files made so far were removed; nothing saved is lost. The locks
// (StateFileLock.h) are held from before the first read to after the last
// change, so a second running copy's changes wait instead of being lost.
// Whatever stands under a work file's name is removed, never opened or
// followed. The new file keeps the state file's permission bits and,
// where the system allows, its owner.
//
// added: records that join the survivors before the sort, so they land
// in sorted order and the file is rewritten once. Together with the
// survivors at most 32767, else FatalError("write") and nothing changed.
// waiter: asked while another copy holds a lock; none: wait blocked.
CompactionResult CompactStateFile(FileIo& io, const std::string& stateFile,
                                  std::span<const RecordBytes> added = {}, LockWaiter* waiter = nullptr);

// The same work under locks the caller holds, for a change of several
// files under one lock: the state file is place index of lock. Never
// GaveUp. Pre: lock is held and the state-file channel is closed.
CompactionResult CompactHeldStateFile(FileIo& io, StateFileLock& lock, std::size_t index,
                                      std::span<const RecordBytes> added = {});

}  // namespace vocatrek
