#include "store/changes/CompactStateFile.h"

#include <cerrno>

#include "platform/FatalError.h"

namespace vocatrek {

CompactionResult CompactHeldStateFile(FileIo& io, StateFileLock& lock, std::size_t index,
                                      std::span<const RecordBytes> added) {
    const StateFilePlace& place = lock.place(index);
    const std::string doneFile = place.Beside(kDoneWorkFile);
    WorkFilesMade made;
    CompactionResult result;
    try {
        RemoveLeftover(io, kSortWorkFile);
        RemoveLeftover(io, kDoneWorkFile);
        if (doneFile != kDoneWorkFile) RemoveLeftover(io, doneFile);
        // An import of this state stopped dead before its renames.
        RemoveLeftover(io, place.Beside(ImportWorkFile(place.stateFile)));

        const NewStateFile written = WriteNewStateFile(io, place, added, doneFile, made);
        // An empty file still goes through every step: the state file is
        // then rewritten empty, and the screen tells the user.
        result = {written.records > 0 ? CompactionOutcome::Compacted : CompactionOutcome::Empty, written.stray};

        if (io.Rename(doneFile, place.replaced) != 0)
            throw FatalError{"rename", doneFile + " to " + place.replaced, errno, {}};
        made.doneFiles.clear();
        // The new name is durable before the last copy of the records
        // outside the state file goes.
        lock.SyncDirectoryOf(index);
        if (io.Unlink(kSortWorkFile) != 0) throw FatalError{"delete", kSortWorkFile, errno, {}};
        made.sortFile = false;
    } catch (const FatalError&) {
        RemoveWorkFilesQuietly(io, made);
        throw;
    }
    return result;
}

CompactionResult CompactStateFile(FileIo& io, const std::string& stateFile, std::span<const RecordBytes> added,
                                  LockWaiter* waiter) {
    StateFileLock lock(io);
    if (lock.Take({&stateFile, 1}, waiter) == LockOutcome::GaveUp) return {CompactionOutcome::GaveUp, {}};
    const CompactionResult result = CompactHeldStateFile(io, lock, 0, added);
    lock.Release();
    return result;
}

}  // namespace vocatrek
