#pragma once
// Corrections of the contact history: a contact changed in place, a
// contact removed, the newest contact taken back. Each is a rewrite of
// the whole file (HISTORY.NEW, then a rename: HistoryFile.h) under the
// history's lock, made from the file as it is then, so a line another
// copy appended meanwhile is kept: only the one line changes. The line is
// found by the contact it holds, at the line it was read from or, when
// the file has changed since, wherever that very contact is now.
// Every other line stays byte for byte. A file in the earlier columns is
// brought up to date first (HistoryJob.h). waiter: asked while another
// copy holds a lock (GaveUp: nothing changed); none: wait blocked.

#include <optional>

#include "store/files/FileIo.h"
#include "store/files/StateFileLock.h"
#include "store/history/ContactHistory.h"

namespace vocatrek {

enum class CorrectionOutcome {
    Done,
    Gone,     // no line holds the contact any more (removed or changed elsewhere): nothing changed
    Empty,    // no contact to take back: nothing changed
    NotOurs,  // the file is not a contact history: nothing changed
    GaveUp,
};

// The line of `old` holds `changed` instead.
CorrectionOutcome ChangeContact(FileIo& io, const Contact& old, const Contact& changed, LockWaiter* waiter = nullptr);
// The line of `old` goes.
CorrectionOutcome RemoveContact(FileIo& io, const Contact& old, LockWaiter* waiter = nullptr);

struct TakenBack {
    CorrectionOutcome outcome = CorrectionOutcome::Done;
    std::optional<Contact> contact;  // Done: the contact removed
};
// The newest contact line, the last one appended, goes.
TakenBack TakeBackNewestContact(FileIo& io, LockWaiter* waiter = nullptr);

}  // namespace vocatrek
