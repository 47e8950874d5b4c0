#pragma once
// A contact appended to the history (ContactHistory.h) on its own, as
// `vocatrek contact` and the screens do for a contact that sets no Last
// Sent: the steps of HistoryFile.h under the history's lock, a job left
// over by a stopped change finished first (HistoryJob.h). A file whose
// first line is not the header is not a contact history: nothing is
// appended to it (FatalError). waiter: asked while another copy holds a
// lock (GaveUp when it gives up: nothing changed); none: wait blocked.

#include "store/files/FileIo.h"
#include "store/files/StateFileLock.h"
#include "store/history/ContactHistory.h"
#include "store/history/HistoryFile.h"

namespace vocatrek {

enum class HistoryOutcome { Saved, GaveUp };

// One contact at the end of the history.
HistoryOutcome AppendContact(FileIo& io, const Contact& contact, LockWaiter* waiter = nullptr);

}  // namespace vocatrek
