#include "store/changes/ImportCommit.h"

#include <algorithm>
#include <cerrno>

#include "store/changes/NewStateFile.h"
#include "store/records/StateFile.h"

namespace vocatrek {

void ReadStateRecordsUnlocked(FileIo& io, const std::string& stateFile,
                              const std::function<void(const RecordBytes&)>& visit) {
    StateFileChannel channel;
    ChannelGuard guard(io, channel);
    switch (OpenStateFileToRead(io, channel, stateFile)) {
        case ReadOpening::Missing: return;
        case ReadOpening::NotRegular: throw FatalError{"read", stateFile, 0, "it is not a regular file"};
        case ReadOpening::Opened: break;
    }
    ForEachRecord(io, channel, [&](std::int16_t, const RecordBytes& record) {
        visit(record);
        return true;
    });
    CloseStateFile(io, channel);
}

namespace {

using Additions = std::vector<std::vector<RecordBytes>>;

// The states an import adds to, by their index in the state files.
std::vector<std::size_t> ChangingStates(std::size_t stateFiles, const Additions& additions) {
    std::vector<std::size_t> changing;
    for (std::size_t i = 0; i < stateFiles; ++i)
        if (i < additions.size() && !additions[i].empty()) changing.push_back(i);
    return changing;
}

// Each changing state's new file written beside it, complete and durable,
// under its work name; the stray bytes of each kept in result.
void WriteNewFiles(FileIo& io, const StateFileLock& lock, const std::vector<std::size_t>& changing,
                   const Additions& additions, WorkFilesMade& made, ImportResult& result) {
    RemoveLeftover(io, kSortWorkFile);
    for (std::size_t i : changing) {
        const StateFilePlace& place = lock.place(i);
        const std::string done = place.Beside(ImportWorkFile(place.stateFile));
        RemoveLeftover(io, done);
        result.stray[i] = WriteNewStateFile(io, place, additions[i], done, made).stray;
        // The new file holds its records now; the sort work file is made
        // afresh for the next state.
        if (io.Unlink(kSortWorkFile) != 0) throw FatalError{"delete", kSortWorkFile, errno, {}};
        made.sortFile = false;
    }
}

// Every new file renamed over its state file, in order; the state files
// renamed. A failure before the first rename is thrown as it is, one
// after it as ImportStopped, naming what holds the import and what not.
std::vector<std::string> RenameNewFiles(FileIo& io, const StateFileLock& lock,
                                        const std::vector<std::string>& stateFiles,
                                        const std::vector<std::size_t>& changing, WorkFilesMade& made) {
    std::vector<std::string> renamed;
    for (std::size_t i : changing) {
        const StateFilePlace& place = lock.place(i);
        const std::string done = place.Beside(ImportWorkFile(place.stateFile));
        if (io.Rename(done, place.replaced) != 0) {
            const FatalError failed{"rename", done + " to " + place.replaced, errno, {}};
            if (renamed.empty()) throw failed;
            ImportStopped stopped{failed, renamed, {}};
            for (std::size_t k : changing)
                if (std::find(renamed.begin(), renamed.end(), stateFiles[k]) == renamed.end())
                    stopped.unchanged.push_back(stateFiles[k]);
            throw stopped;
        }
        made.doneFiles.erase(std::find(made.doneFiles.begin(), made.doneFiles.end(), done));
        renamed.push_back(place.stateFile);
    }
    return renamed;
}

// The renames made durable (each directory once) and the locks let go.
void SyncAndRelease(StateFileLock& lock, const std::vector<std::size_t>& changing,
                    const std::vector<std::string>& renamed) {
    std::vector<std::string> synced;
    try {
        for (std::size_t i : changing) {
            const std::string& directory = lock.place(i).directory;
            if (std::find(synced.begin(), synced.end(), directory) != synced.end()) continue;
            lock.SyncDirectoryOf(i);
            synced.push_back(directory);
        }
        lock.Release();
    } catch (const FatalError& e) {
        // Every state file holds its new records; only their names may
        // not have reached the disk, or a lock not been let go.
        if (renamed.empty()) throw;
        throw ImportStopped{e, renamed, {}};
    }
}

}  // namespace

ImportResult CommitImport(FileIo& io, const std::vector<std::string>& stateFiles, const DecideAdditions& decide,
                          LockWaiter* waiter) {
    StateFileLock lock(io);
    if (lock.Take(stateFiles, waiter) == LockOutcome::GaveUp) return {ImportOutcome::GaveUp, {}};
    const std::optional<Additions> additions =
        decide([&](std::size_t state, const std::function<void(const RecordBytes&)>& visit) {
            ReadStateRecordsUnlocked(io, stateFiles.at(state), visit);
        });
    if (!additions) {
        lock.Release();
        return {ImportOutcome::Declined, {}};
    }

    ImportResult result{ImportOutcome::Committed, std::vector<StrayBytesKept>(stateFiles.size())};
    const std::vector<std::size_t> changing = ChangingStates(stateFiles.size(), *additions);
    WorkFilesMade made;
    try {
        WriteNewFiles(io, lock, changing, *additions, made, result);
        const std::vector<std::string> renamed = RenameNewFiles(io, lock, stateFiles, changing, made);
        SyncAndRelease(lock, changing, renamed);
    } catch (const FatalError&) {
        RemoveWorkFilesQuietly(io, made);
        throw;
    }
    return result;
}

}  // namespace vocatrek
