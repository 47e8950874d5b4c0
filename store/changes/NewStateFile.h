#pragma once
// The file work that compaction and an import share: a state file's
// records but those marked deleted, with any added ones, sorted by their
// full 186 bytes into a new record file beside the real file, durable and
// not yet in its place. Between the two lies the sort work file
// "!!TEMP!!.SRT" in the data directory, one 188-byte line per record.

#include <fcntl.h>

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "store/files/StateFileLock.h"
#include "store/files/FileIo.h"
#include "store/records/JobShopRecord.h"
#include "store/files/StrayBytes.h"

namespace vocatrek {

inline constexpr const char* kSortWorkFile = "!!TEMP!!.SRT";
inline constexpr const char* kDoneWorkFile = "!!DONE!!.SRT";

// A work file is made anew, exclusively, never through a link: whatever
// stood under its name before (a link, a FIFO, a leftover) was removed
// first, and one that reappears in between is refused, not used.
inline constexpr int kNewWorkFile = O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

// The new file an import makes for one of its state files, beside the real
// file: "!!DONE!!.CA" for "CA.DAT". An import of several states holds one
// for each until every one is written, so they cannot share one name.
std::string ImportWorkFile(const std::string& stateFile);

// The work files made so far, removed again when the work fails.
struct WorkFilesMade {
    bool sortFile = false;
    std::vector<std::string> doneFiles;  // made and not yet renamed into place
};

// What becomes of the state file's own records on their way into the new
// file, by their number (from 1) in the file as it is under the locks:
// some take new bytes, some are left out (shops the change deletes).
struct RecordEdits {
    std::vector<std::pair<std::int16_t, RecordBytes>> replaced;  // by ascending number
    std::vector<std::int16_t> dropped;                           // ascending
    bool empty() const { return replaced.empty() && dropped.empty(); }
};

struct NewStateFile {
    std::int16_t records = 0;  // in the new file
    StrayBytesKept stray;      // the cut-off last record, kept aside
    // Where each record of the edits' replaced stands in the new file
    // (from 1), in their order; 0 for one whose new bytes are marked
    // deleted (left out like any such record).
    std::vector<std::int16_t> replacedAt;
};

// Writes the sort work file from the state file of place (opened to be
// changed, made empty when missing), its records edited by edits, and
// added; keeps a cut-off last record in the .CUT file; sorts; writes
// doneFile in that order with the state file's permission bits and,
// where the system lets this user, its owner; makes it durable. The sort
// work file is left for the caller. Records marked deleted are left out.
// Survivors and added together above 32767 is FatalError("write"), before
// anything but the sort work file was written. Every work file is made
// exclusively, never through a link, and noted in made as soon as it
// exists. Pre: the locks of place are held; no work file stands under
// either name.
NewStateFile WriteNewStateFile(FileIo& io, const StateFilePlace& place, std::span<const RecordBytes> added,
                               const std::string& doneFile, WorkFilesMade& made, const RecordEdits& edits = {});

// Gives a new file, open on fd, the permission bits of the file it will
// replace and, where the system lets this user, its owner.
// FatalError("set the owner of"/"set the permissions of", name).
void KeepOwnerAndMode(FileIo& io, int fd, const std::string& name, const FileStatus& replaced);

// Removes what stands under a work file's name: a link goes, never its
// target, and nothing is opened, so a FIFO cannot block. Nothing there is
// no failure, and is found out before any deletion is tried, so a read-only
// directory is told by the step that really fails.
void RemoveLeftover(FileIo& io, const std::string& name);

// After a failure: removes the work files in made, quietly (the failure
// being reported is the first one), and forgets them.
void RemoveWorkFilesQuietly(FileIo& io, WorkFilesMade& made);

}  // namespace vocatrek
