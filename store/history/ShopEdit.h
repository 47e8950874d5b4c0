#pragma once
// An edit of a shop saved together with its history: when the edit gives
// the shop another key (its Name or Zip) and the history holds lines of
// the shop, the record and those lines change as one change (a job,
// HistoryJob.h): a stop at any moment leaves both as before or both as
// after, or a job the next change, command or start finishes. Without
// such lines it is a plain replace (RecordChanges.h).
//
// Everything runs under one taking of the locks, the history's and the
// state file's, so giving up the wait for another copy changes neither.
// The shop is found by the bytes the user was shown, as every edit is.
// Twins: while another listed shop of the state keeps the old key (two
// shops saved with the same Name and Zip), the lines of that key stay
// with it, as the history cannot tell which of the two they were for.

#include <cstdint>
#include <string>

#include "store/changes/RecordChanges.h"
#include "store/files/FileIo.h"
#include "store/files/StateFileLock.h"
#include "store/history/ContactHistory.h"
#include "store/records/JobShopRecord.h"
#include "store/records/StateFile.h"

namespace vocatrek {

struct ShopEditSaved {
    ChangeResult change;  // Saved, Vanished or GaveUp; count unset
    int linesFollowed = 0;  // history lines given the new key
};

// How many listed shops of the open state file (code "IL") hold key,
// record `except` not counted (0: every one). Two or more: twins, whose
// contacts the history shows together.
int ShopsHoldingKey(FileIo& io, StateFileChannel& channel, std::string_view code, const ShopKey& key,
                    std::int16_t except = 0);

// The shop shown as record shownAt, with the bytes shown, becomes record.
ShopEditSaved SaveShopEdit(FileIo& io, const std::string& stateFile, std::int16_t shownAt, const RecordBytes& shown,
                           const JobShopRecord& record, LockWaiter* waiter = nullptr);

}  // namespace vocatrek
