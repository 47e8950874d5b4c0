#pragma once
// Changes of the shops of one or more state files, made together, all or
// nothing: shops added, listed shops given new bytes, listed shops marked
// deleted (an import, a folder of cards taken in). Under the locks of the
// history and of every state file involved (TakeHistoryLocks, HistoryJob.h:
// a change a stopped run left is finished first) the caller is shown each
// file as it is at that moment and decides: which row is a shop already
// there, which shop an Id names (ListedShopIds, ShopEdit.h), is judged
// against what is really there, and a second run of the same change finds
// it made. Then every changed state's new file is written, sorted, with
// the shops marked deleted left out (NewStateFile.h) and made durable, and
// only then are they renamed into place, one after the other. A failure
// before the first rename changes nothing; a failure during the renames
// leaves each state file old or new and says which (ChangesStopped). A
// stop dead at any moment leaves each state file old or new, and running
// the same change again finishes the work.
//
// A shop whose Id moves (its Name or Zip changed, or a twin's number by a
// change of its twins, as ShopEdit.h numbers them) takes its contact
// history with it, as an edit in the program does. When HISTORY.CSV holds
// lines of the Ids that move, a NewKey job (HistoryJob.h) naming every Id
// that moves and each shop whose own Id moves (where it stands in its new
// file, its bytes before and after) is made durable before the first
// rename; the lines are rewritten after the last rename, and the job is
// ended. A stop in between leaves the job, which the next command or start
// of the program finishes: each such shop given its new bytes (in the old
// file, in place, where the new one never took its name) and the lines
// their new Ids, so a shop and its lines never part; the rest of a change
// stopped before its renames is made by running it again.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/FatalError.h"
#include "store/files/FileIo.h"
#include "store/files/StateFileLock.h"
#include "store/files/StrayBytes.h"
#include "store/records/JobShopRecord.h"

namespace vocatrek {

// A listed shop given new bytes: record `at` (from 1) of its file as the
// decision read it.
struct ShopUpdate {
    std::int16_t at = 0;
    RecordBytes after{};
};

// What one state file is to become. A record is named at most once, by
// updated or by deleted, and only a record the decision was shown.
struct StateFileChanges {
    std::vector<RecordBytes> added;
    std::vector<ShopUpdate> updated;
    std::vector<std::int16_t> deleted;  // records to mark deleted: the new file leaves them out
    bool empty() const { return added.empty() && updated.empty() && deleted.empty(); }
};

// visit(at, record) for every whole record of a state file (marked deleted
// or not), in file order, at from 1; nothing when the file is missing.
using VisitStateShop = std::function<void(std::int16_t at, const RecordBytes& record)>;
// Reads stateFiles[state] as it is now.
using ReadStateShops = std::function<void(std::size_t state, const VisitStateShop& visit)>;
// The changes of each state file (one entry per file, in the order of
// stateFiles), or none to change nothing.
using DecideShopChanges = std::function<std::optional<std::vector<StateFileChanges>>(const ReadStateShops& read)>;

enum class ChangesOutcome { Committed, Declined, GaveUp };

struct ChangesResult {
    ChangesOutcome outcome = ChangesOutcome::Committed;
    std::vector<StrayBytesKept> stray;  // per state file, what the new file kept aside of a cut-off last record
    int linesFollowed = 0;              // history lines given their shops' new Ids
};

// A rename into place failed after others had succeeded (or the renames
// could not be made durable). The state files in changed hold their new
// records, those in unchanged their old ones. historyLeft: the lines of
// the shops whose Ids moved are not yet rewritten; the job that says so
// is finished by the next command or start of the program (which removes
// a job left after its lines were rewritten, too).
struct ChangesStopped : FatalError {
    ChangesStopped(FatalError failure, std::vector<std::string> changed_, std::vector<std::string> unchanged_)
        : FatalError(std::move(failure)), changed(std::move(changed_)), unchanged(std::move(unchanged_)) {}

    std::vector<std::string> changed;
    std::vector<std::string> unchanged;
    bool historyLeft = false;
};

// Each state file's new file is "!!DONE!!.XX" beside its real file
// (NewStateFile.h); the sort work file is shared, one state at a time.
// FatalError (the work files made so far removed, nothing changed) or
// ChangesStopped on failure. waiter: asked while another copy holds a
// lock; none: wait. Pre: stateFiles holds no name twice.
ChangesResult CommitShopChanges(FileIo& io, const std::vector<std::string>& stateFiles,
                                const DecideShopChanges& decide, LockWaiter* waiter = nullptr);

// What a state file holds now, read without any lock and without creating
// or writing anything (a dry run; the reading of a decision under the
// locks). Anything but a regular file under its name is FatalError("read").
void ReadStateShopsUnlocked(FileIo& io, const std::string& stateFile, const VisitStateShop& visit);

}  // namespace vocatrek
