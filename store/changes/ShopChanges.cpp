#include "store/changes/ShopChanges.h"

#include <algorithm>
#include <cerrno>
#include <unordered_set>

#include "store/changes/NewStateFile.h"
#include "store/history/ContactHistory.h"
#include "store/history/HistoryFile.h"
#include "store/history/HistoryJob.h"
#include "store/history/ShopEdit.h"
#include "store/records/StateFile.h"
#include "store/search/RowsByHash.h"

namespace vocatrek {

void ReadStateShopsUnlocked(FileIo& io, const std::string& stateFile, const VisitStateShop& visit) {
    StateFileChannel channel;
    ChannelGuard guard(io, channel);
    switch (OpenStateFileToRead(io, channel, stateFile)) {
        case ReadOpening::Missing: return;
        case ReadOpening::NotRegular: throw FatalError{"read", stateFile, 0, "it is not a regular file"};
        case ReadOpening::Opened: break;
    }
    ForEachRecord(io, channel, [&](std::int16_t at, const RecordBytes& record) {
        visit(at, record);
        return true;
    });
    CloseStateFile(io, channel);
}

namespace {

// TakeHistoryLocks puts the history first, the state files after it in
// their order.
constexpr std::size_t kHistoryPlace = 0;
std::size_t PlaceOfState(std::size_t state) { return state + 1; }

// What the change makes of one state file, and what of it moves an Id.
struct StatePlan {
    RecordEdits edits;
    std::vector<IdChange> ids;        // the Ids of the state that move
    std::vector<std::size_t> moving;  // of edits.replaced: the shops whose own Id moves
    std::vector<std::int16_t> newAt;  // where each of edits.replaced stands in the new file
    std::vector<JobRecord> Records(const std::string& stateFile) const {
        std::vector<JobRecord> records;
        for (const std::size_t k : moving)
            records.push_back({stateFile, newAt[k], before[k], edits.replaced[k].second});
        return records;
    }
    std::vector<RecordBytes> before;  // of each of edits.replaced
};

std::string NameAndZip(const RecordBytes& shop) {
    return std::string(FieldBytes(shop, Field::Name)) + std::string(FieldBytes(shop, Field::Zip));
}

// The decision's changes as edits of the file's own records, by number.
RecordEdits EditsOf(const StateFileChanges& changes) {
    RecordEdits edits;
    for (const ShopUpdate& u : changes.updated) edits.replaced.emplace_back(u.at, u.after);
    edits.dropped = changes.deleted;
    std::sort(edits.replaced.begin(), edits.replaced.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::sort(edits.dropped.begin(), edits.dropped.end());
    return edits;
}

// The added records by the hash of their Name and Zip, each told apart by
// its own bytes: nothing of theirs is copied.
class AddedByNameAndZip {
public:
    explicit AddedByNameAndZip(const std::vector<RecordBytes>& added) : added_(added) {
        for (std::size_t k = 0; k < added.size(); ++k)
            byKey_.Insert(Hash(NameAndZip(added[k])), static_cast<std::uint32_t>(k));
    }
    bool Holds(const std::string& key) const {
        return byKey_.Find(Hash(key), [&](std::uint32_t row) { return NameAndZip(added_[row]) == key; });
    }

private:
    static std::uint64_t Hash(const std::string& key) { return std::hash<std::string>{}(key); }
    const std::vector<RecordBytes>& added_;
    RowsByHash byKey_;
};

// The Ids of the state that the change moves: of every listed shop of a
// Name and Zip the change touches (before or after, or of a shop added),
// its Id before and after, as twins are numbered (ListedShopIds); and
// which updated shops' own Ids move. A pass of the file finds the shops
// the change names and the listed shops of an added one's Name and Zip;
// when that found any, a second finds every listed shop of their Names
// and Zips.
void PlanIdMoves(FileIo& io, const std::string& stateFile, const StateFileChanges& changes, StatePlan& plan) {
    const RecordEdits& edits = plan.edits;
    plan.before.assign(edits.replaced.size(), RecordBytes{});
    plan.newAt.assign(edits.replaced.size(), 0);
    auto replacedAt = [&](std::int16_t at) {
        const auto it = std::lower_bound(edits.replaced.begin(), edits.replaced.end(), at,
                                         [](const auto& r, std::int16_t n) { return r.first < n; });
        return it != edits.replaced.end() && it->first == at ? it - edits.replaced.begin() : std::ptrdiff_t{-1};
    };
    const AddedByNameAndZip added(changes.added);
    std::unordered_set<std::string> keys;
    for (const auto& [at, after] : edits.replaced) keys.insert(NameAndZip(after));
    ReadStateShopsUnlocked(io, stateFile, [&](std::int16_t at, const RecordBytes& record) {
        if (MarkedDeleted(record)) return;
        const std::ptrdiff_t replaced = replacedAt(at);
        if (replaced >= 0) plan.before[static_cast<std::size_t>(replaced)] = record;
        std::string key = NameAndZip(record);
        if (replaced >= 0 || std::binary_search(edits.dropped.begin(), edits.dropped.end(), at) || added.Holds(key))
            keys.insert(std::move(key));
    });
    if (keys.empty()) return;

    // The members before and after: the listed shops of those keys, and
    // after the change the shops added with them.
    std::vector<RecordBytes> before, after;
    std::vector<std::ptrdiff_t> afterOf;     // each member's place in after; -1: it goes
    std::vector<std::ptrdiff_t> replacedOf;  // each member's entry in edits.replaced; -1: none
    ReadStateShopsUnlocked(io, stateFile, [&](std::int16_t at, const RecordBytes& record) {
        if (MarkedDeleted(record) || !keys.contains(NameAndZip(record))) return;
        before.push_back(record);
        const std::ptrdiff_t replaced = replacedAt(at);
        replacedOf.push_back(replaced);
        const RecordBytes& now = replaced >= 0 ? edits.replaced[static_cast<std::size_t>(replaced)].second : record;
        if (std::binary_search(edits.dropped.begin(), edits.dropped.end(), at) || MarkedDeleted(now)) {
            afterOf.push_back(-1);
            return;
        }
        afterOf.push_back(static_cast<std::ptrdiff_t>(after.size()));
        after.push_back(now);
    });
    if (before.empty()) return;
    for (const RecordBytes& shop : changes.added)
        if (keys.contains(NameAndZip(shop))) after.push_back(shop);
    const std::string code = stateFile.substr(0, 2);
    const std::vector<std::string> idsBefore = ListedShopIds(code, before);
    const std::vector<std::string> idsAfter = ListedShopIds(code, after);
    for (std::size_t m = 0; m < before.size(); ++m) {
        if (afterOf[m] < 0) continue;
        const std::string& now = idsAfter[static_cast<std::size_t>(afterOf[m])];
        if (idsBefore[m] == now) continue;
        plan.ids.push_back({idsBefore[m], now});
        if (replacedOf[m] >= 0) plan.moving.push_back(static_cast<std::size_t>(replacedOf[m]));
    }
}

// The states the change writes, by their index in the state files.
std::vector<std::size_t> ChangingStates(const std::vector<StateFileChanges>& changes) {
    std::vector<std::size_t> changing;
    for (std::size_t i = 0; i < changes.size(); ++i)
        if (!changes[i].empty()) changing.push_back(i);
    return changing;
}

// Each changing state's new file written beside it, complete and durable,
// under its work name; the stray bytes of each kept in result.
void WriteNewFiles(FileIo& io, const StateFileLock& lock, const std::vector<std::size_t>& changing,
                   const std::vector<StateFileChanges>& changes, std::vector<StatePlan>& plans,
                   WorkFilesMade& made, ChangesResult& result) {
    RemoveLeftover(io, kSortWorkFile);
    for (std::size_t i : changing) {
        const StateFilePlace& place = lock.place(PlaceOfState(i));
        const std::string done = place.Beside(ImportWorkFile(place.stateFile));
        RemoveLeftover(io, done);
        NewStateFile written = WriteNewStateFile(io, place, changes[i].added, done, made, plans[i].edits);
        result.stray[i] = written.stray;
        plans[i].newAt = std::move(written.replacedAt);
        // The new file holds its records now; the sort work file is made
        // afresh for the next state.
        if (io.Unlink(kSortWorkFile) != 0) throw FatalError{"delete", kSortWorkFile, errno, {}};
        made.sortFile = false;
    }
}

// Every new file renamed over its state file, in order, each noted in
// renamed as it is. A failure is thrown as it is.
void RenameNewFiles(FileIo& io, const StateFileLock& lock, const std::vector<std::size_t>& changing,
                    WorkFilesMade& made, std::vector<std::size_t>& renamed) {
    for (std::size_t i : changing) {
        const StateFilePlace& place = lock.place(PlaceOfState(i));
        const std::string done = place.Beside(ImportWorkFile(place.stateFile));
        if (io.Rename(done, place.replaced) != 0) throw FatalError{"rename", done + " to " + place.replaced, errno, {}};
        made.doneFiles.erase(std::find(made.doneFiles.begin(), made.doneFiles.end(), done));
        renamed.push_back(i);
    }
}

// The renames made durable, each directory once.
void SyncRenames(StateFileLock& lock, const std::vector<std::size_t>& changing) {
    std::vector<std::string> synced;
    for (std::size_t i : changing) {
        const std::string& directory = lock.place(PlaceOfState(i)).directory;
        if (std::find(synced.begin(), synced.end(), directory) != synced.end()) continue;
        lock.SyncDirectoryOf(PlaceOfState(i));
        synced.push_back(directory);
    }
}

// The job of the shops whose Ids move and of their lines, of the states
// in only (every state when only is none); none when the history holds
// no line of those Ids (or is none of ours). lines: of the history, that
// take a new Id.
std::optional<HistoryJob> JobOf(const HeldHistory& held, const std::vector<std::string>& stateFiles,
                                const std::vector<StatePlan>& plans, const std::vector<std::size_t>& states,
                                int& lines) {
    lines = 0;
    HistoryJob job;
    job.kind = HistoryJob::Kind::NewKey;
    job.device = held.status.device;
    job.inode = held.status.inode;
    for (const std::size_t i : states) {
        job.ids.insert(job.ids.end(), plans[i].ids.begin(), plans[i].ids.end());
        for (JobRecord& r : plans[i].Records(stateFiles[i])) job.records.push_back(std::move(r));
    }
    if (job.ids.empty() || !held.present || !ParseContactHistory(held.bytes).ours) return std::nullopt;
    HistoryWithNewIds(held.bytes, job.ids, lines);
    if (lines == 0) return std::nullopt;
    return job;
}

// The lines of the renamed states' shops given their new Ids and the job
// ended, after the renames stopped part-way; false when that failed too
// (the whole job is left for the next run).
bool FinishRenamedPart(FileIo& io, StateFileLock& lock, const HeldHistory& held,
                       const std::vector<std::string>& stateFiles, const std::vector<StatePlan>& plans,
                       const std::vector<std::size_t>& renamed) {
    try {
        int lines = 0;
        if (const std::optional<HistoryJob> part = JobOf(held, stateFiles, plans, renamed, lines))
            CompleteNewKeyJob(io, lock, kHistoryPlace, *part);
        EndJob(io, lock);
        return true;
    } catch (const FatalError&) {
        return false;
    }
}

// Whether the lines of a job are still to follow: the job is there (its
// removal may have failed only in being made durable) and the history is
// still the file it found.
bool LinesLeft(FileIo& io, const HistoryJob& job) {
    FileStatus status;
    try {
        return io.LinkStatus(kHistoryJobFile, status) == 0 && HistoryIsJobFile(io, job);
    } catch (const FatalError&) {
        return true;
    }
}

std::vector<std::string> NamesOf(const std::vector<std::string>& stateFiles, const std::vector<std::size_t>& states) {
    std::vector<std::string> names;
    for (const std::size_t i : states) names.push_back(stateFiles[i]);
    return names;
}

// What a commit carries from its plan to its end, under the locks.
struct CommitWork {
    std::vector<StateFileChanges> changes;  // one per state file
    std::vector<std::size_t> changing;      // the states written
    std::vector<StatePlan> plans;           // one per state file
    HeldHistory held;                       // read only when Ids move
    WorkFilesMade made;
    std::optional<HistoryJob> job;          // while it stands in the history's job file
    std::vector<std::size_t> renamed;       // of changing, renamed into place so far
};

// Each changing state's edits and the Ids they move; the history is read
// only when some move, as its lines then follow.
void PlanCommit(FileIo& io, const std::vector<std::string>& stateFiles, CommitWork& work) {
    work.changing = ChangingStates(work.changes);
    work.plans.resize(stateFiles.size());
    bool idsMove = false;
    for (const std::size_t i : work.changing) {
        work.plans[i].edits = EditsOf(work.changes[i]);
        PlanIdMoves(io, stateFiles[i], work.changes[i], work.plans[i]);
        idsMove = idsMove || !work.plans[i].ids.empty();
    }
    if (idsMove) work.held = ReadHeldHistory(io);
}

// The new files written, the job started, the new files renamed into
// place, in this order: no state file is replaced before the job that
// makes its shops' lines follow their new Ids stands.
void WriteAndRename(FileIo& io, StateFileLock& lock, const std::vector<std::string>& stateFiles,
                    CommitWork& work, ChangesResult& result) {
    WriteNewFiles(io, lock, work.changing, work.changes, work.plans, work.made, result);
    // The job names where each moving shop stands in its new file, so
    // it is written once they are.
    work.job = JobOf(work.held, stateFiles, work.plans, work.changing, result.linesFollowed);
    if (work.job) StartJob(io, lock, *work.job);
    RenameNewFiles(io, lock, work.changing, work.made, work.renamed);
}

// Nothing is changed: the job goes with the failure (when even that
// fails, the next run finishes it, which makes the change of its shops
// and their lines whole).
void EndJobQuietly(FileIo& io, StateFileLock& lock, const CommitWork& work) {
    if (!work.job) return;
    try {
        EndJob(io, lock);
    } catch (const FatalError&) {
    }
}

// The renames stopped part-way: which states hold their new records,
// and whether the lines of their shops are still to follow.
ChangesStopped StoppedPartWay(FileIo& io, StateFileLock& lock, const std::vector<std::string>& stateFiles,
                              const CommitWork& work, const FatalError& failure) {
    std::vector<std::size_t> notRenamed;
    for (const std::size_t i : work.changing)
        if (std::find(work.renamed.begin(), work.renamed.end(), i) == work.renamed.end()) notRenamed.push_back(i);
    ChangesStopped stopped{failure, NamesOf(stateFiles, work.renamed), NamesOf(stateFiles, notRenamed)};
    if (work.job)
        stopped.historyLeft = !FinishRenamedPart(io, lock, work.held, stateFiles, work.plans, work.renamed) &&
                              LinesLeft(io, *work.job);
    return stopped;
}

// Every state file holds its new records now; a failure from here on
// only leaves a name or the lines not yet durable, or a job.
void FinishCommit(FileIo& io, StateFileLock& lock, const std::vector<std::string>& stateFiles, CommitWork& work) {
    try {
        SyncRenames(lock, work.changing);
        if (work.job) {
            CompleteNewKeyJob(io, lock, kHistoryPlace, *work.job);
            EndJob(io, lock);
            work.job.reset();
        }
        lock.Release();
    } catch (const FatalError& e) {
        ChangesStopped stopped{e, NamesOf(stateFiles, work.changing), {}};
        stopped.historyLeft = work.job.has_value() && LinesLeft(io, *work.job);
        throw stopped;
    }
}

}  // namespace

ChangesResult CommitShopChanges(FileIo& io, const std::vector<std::string>& stateFiles,
                                const DecideShopChanges& decide, LockWaiter* waiter) {
    StateFileLock lock(io);
    if (TakeHistoryLocks(lock, io, stateFiles, waiter) == LockOutcome::GaveUp) return {ChangesOutcome::GaveUp, {}, 0};
    std::optional<std::vector<StateFileChanges>> decided =
        decide([&](std::size_t state, const VisitStateShop& visit) {
            ReadStateShopsUnlocked(io, stateFiles.at(state), visit);
        });
    if (!decided) {
        lock.Release();
        return {ChangesOutcome::Declined, {}, 0};
    }
    CommitWork work;
    work.changes = std::move(*decided);
    work.changes.resize(stateFiles.size());

    ChangesResult result{ChangesOutcome::Committed, std::vector<StrayBytesKept>(stateFiles.size()), 0};
    PlanCommit(io, stateFiles, work);
    try {
        WriteAndRename(io, lock, stateFiles, work, result);
    } catch (const FatalError& e) {
        RemoveWorkFilesQuietly(io, work.made);
        if (work.renamed.empty()) {
            EndJobQuietly(io, lock, work);
            throw;
        }
        throw StoppedPartWay(io, lock, stateFiles, work, e);
    }
    FinishCommit(io, lock, stateFiles, work);
    return result;
}

}  // namespace vocatrek
