#include "store/history/HistoryChanges.h"

#include "store/history/HistoryJob.h"

namespace vocatrek {

HistoryOutcome AppendContact(FileIo& io, const Contact& contact, LockWaiter* waiter) {
    StateFileLock lock(io);
    if (TakeHistoryLocks(lock, io, {}, waiter) == LockOutcome::GaveUp) return HistoryOutcome::GaveUp;
    HistoryAppend append(io, lock, 0);
    append.Write(HistoryLine(contact));
    lock.Release();
    return HistoryOutcome::Saved;
}

}  // namespace vocatrek
