#pragma once
// A shop's Id in its state file, and an edit of a shop saved together
// with its history.
//
// The Id (ContactHistory.h: the UUID of the state code, Name and Zip
// bytes) of a shop that has twins, other listed shops of its state with
// the very same Name and Zip bytes (saved with Save Anyway), tells the
// twins apart by their order: the first takes the plain Id, the second
// and later their number. The order is the order of their bytes, which
// is the order of the file once it is sorted, as every change leaves it,
// so an Id is what the export's cards hold; and a twin keeps its number
// while the others are changed only in their Last Sent.
//
// When an edit gives a shop another Id (its Name or Zip changed, or a
// twin's number moved) and the history holds lines of those Ids, the
// record and the lines' Shop change as one change (a job, HistoryJob.h):
// a stop at any moment leaves both as before or both as after, or a job
// the next change, command or start finishes. Without such lines it is a
// plain replace (RecordChanges.h). The lines keep the shop's Name and
// the rest as they were on the day.
//
// Everything runs under one taking of the locks, the history's and the
// state file's, so giving up the wait for another copy changes neither.
// The shop is found by the bytes the user was shown, as every edit is.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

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

// The Ids of shops of state file code ("IL"), one for each of shops in
// its order: twins numbered in the order of their bytes, ties in the
// order given. Pre: with any shop, shops holds every listed shop of its
// Name and Zip (its twins), and only listed shops.
std::vector<std::string> ListedShopIds(std::string_view code, std::span<const RecordBytes> shops);

// The Ids of shops of the open state file (code "IL"), each found as
// record `first` with the bytes `second`, in their order, in one pass of
// the file.
std::vector<std::string> ShopIdsIn(FileIo& io, StateFileChannel& channel, std::string_view code,
                                   std::span<const std::pair<std::int16_t, RecordBytes>> shops);

// The Ids of the shop of the open state file (code "IL") found as record
// `at` with these bytes and of its twins, the shop's first. One Id: no
// twins. Pre: the record is listed there.
std::vector<std::string> TwinIdsIn(FileIo& io, StateFileChannel& channel, std::string_view code, std::int16_t at,
                                   const RecordBytes& shop);

// The shop shown as record shownAt, with the bytes shown, becomes record.
ShopEditSaved SaveShopEdit(FileIo& io, const std::string& stateFile, std::int16_t shownAt, const RecordBytes& shown,
                           const JobShopRecord& record, LockWaiter* waiter = nullptr);

}  // namespace vocatrek
