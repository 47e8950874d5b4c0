#pragma once
// The changes of the contact history (ContactHistory.h), each under the
// lock rule of the data files (StateFileLock.h): HISTORY.CSV counts as a
// file of the data directory like a state file, a symbolic link to it
// followed to where the real file lies.
//
// - An append writes its lines at the end of the file as it is, in one
//   write, then flushes the file to disk (fsync) before the lock goes; a
//   new file gets the header in that same write, and its name is made
//   durable too. A torn last line is left as it is and the new lines
//   start on a fresh line (a line cut between its CR and its LF is given
//   its LF, which makes it whole again).
// - A rewrite writes a new file beside the real one ("HISTORY.NEW"),
//   flushes it, and renames it over the old, so the file is at every
//   moment wholly old or wholly new; on a failure the new file is
//   removed. Lines it does not change are kept byte for byte, torn and
//   damaged ones too.
// A file whose first line is not the header is not a contact history:
// nothing is appended to it or rewritten (FatalError for an append).
// waiter: asked while another copy holds a lock (GaveUp when it gives
// up: nothing changed); none: wait blocked.

#include <span>
#include <string>

#include "store/history/ContactHistory.h"
#include "store/files/StateFileLock.h"
#include "store/files/FileIo.h"

namespace vocatrek {

inline constexpr const char* kHistoryWorkFile = "HISTORY.NEW";

enum class HistoryOutcome { Saved, GaveUp };

// One contact at the end of the history.
HistoryOutcome AppendContact(FileIo& io, const Contact& contact, LockWaiter* waiter = nullptr);

// The same for several contacts, in one write, under locks the caller
// holds. Pre: the locks for HISTORY.CSV are held (it is stateFiles[0]
// of lock.Take, or kHistoryFile was among them at place index).
void AppendContactsHeld(FileIo& io, StateFileLock& lock, std::size_t index, std::span<const Contact> contacts);

enum class RewriteOutcome {
    Rewritten,  // the lines of the shop now hold its new key
    Unchanged,  // no line holds the old key (or there is no history, or the keys are equal)
    NotOurs,    // the file is not a contact history: left as it is
    GaveUp,
};

struct RewriteResult {
    RewriteOutcome outcome = RewriteOutcome::Unchanged;
    int lines = 0;  // lines rewritten
};

// After an edit changed a shop's Name or Zip: every line holding from
// holds to instead. Its other fields (the shop as it was at each
// contact) stay.
RewriteResult RewriteShopKey(FileIo& io, const ShopKey& from, const ShopKey& to, LockWaiter* waiter = nullptr);

}  // namespace vocatrek
