#pragma once
// An import into one or more state files, all or nothing. Under the locks
// of every state file involved (StateFileLock.h) the caller is shown each
// file as it is at that moment and decides what to add (so duplicates are
// judged against what is really there, and a second import of the same
// rows adds nothing); then every changed state's new file is written and
// made durable, and only then are they renamed into place, one after the
// other. A failure before the first rename changes nothing; a failure
// during the renames leaves each state file old or new and says which
// (ImportStopped). A stop dead at any moment leaves each state file old or
// new, and running the same import again finishes the work: the rows
// already in are then duplicates.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/FatalError.h"
#include "store/files/StateFileLock.h"
#include "store/files/FileIo.h"
#include "store/records/JobShopRecord.h"
#include "store/files/StrayBytes.h"

namespace vocatrek {

// visit(record) for every whole record of stateFiles[state], in file
// order, as it is now; nothing when the file is missing.
using ReadStateRecords =
    std::function<void(std::size_t state, const std::function<void(const RecordBytes&)>& visit)>;

// The records to add to each state file (one list per file, in the order
// of stateFiles), or none to change nothing.
using DecideAdditions = std::function<std::optional<std::vector<std::vector<RecordBytes>>>(const ReadStateRecords&)>;

enum class ImportOutcome { Committed, Declined, GaveUp };

struct ImportResult {
    ImportOutcome outcome = ImportOutcome::Committed;
    std::vector<StrayBytesKept> stray;  // per state file, what compaction kept of a cut-off last record
};

// A rename into place failed after others had succeeded. The state files
// in changed hold their new records, those in unchanged their old ones.
struct ImportStopped : FatalError {
    ImportStopped(FatalError failure, std::vector<std::string> changed_,
                  std::vector<std::string> unchanged_)
        : FatalError(std::move(failure)), changed(std::move(changed_)),
          unchanged(std::move(unchanged_)) {}

    std::vector<std::string> changed;
    std::vector<std::string> unchanged;
};

// Each state file's new file is "!!DONE!!.XX" beside its real file
// (NewStateFile.h); the sort work file is shared, one state at a time.
// FatalError (the work files made so far removed) or ImportStopped on
// failure. waiter: asked while another copy holds a lock; none: wait.
ImportResult CommitImport(FileIo& io, const std::vector<std::string>& stateFiles, const DecideAdditions& decide,
                          LockWaiter* waiter = nullptr);

// What the files hold now, read without any lock and without creating or
// writing anything: for a dry run. Anything but a regular file under a
// state file's name is FatalError("read").
void ReadStateRecordsUnlocked(FileIo& io, const std::string& stateFile,
                              const std::function<void(const RecordBytes&)>& visit);

}  // namespace vocatrek
