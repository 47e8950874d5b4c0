#pragma once
// A change of shops and of their history that must be made whole: the
// contacts of a recording that also sets the shops' Last Sent (the new
// lines and the records), and an edit that gives a shop a new key (its
// record and the lines of its history). Before the first file is
// touched, what the change does is written to HISTORY.JOB in the data
// directory and flushed with the directory; the job is removed when both
// sides are done. A job left over (the program was killed, the machine
// stopped) is finished by the next change, command or start of the
// program before it does anything else, under the same locks:
// - Contacts: undone. The history is cut back to the length it had and
//   each record is given back the bytes it held, so the user, told
//   nothing, may record again and has each contact once.
// - NewKey: done. The record is saved and the history's lines of the
//   shop (and of its twins, when their Ids moved) given their new Ids,
//   as the user who kept the edit asked. The lines are rewritten only
//   while the history is the file the job found (its device and inode):
//   the rename of the rewritten file is the step that ends it, so the
//   rewrite is never made twice.
// A job whose last line is missing was stopped while it was written,
// before anything was changed, and is removed.
//
// The job's text: a first line naming it, one line per part (texts and
// record bytes as hexadecimal, so any byte of a field survives), "end".

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/files/FileIo.h"
#include "store/files/StateFileLock.h"
#include "store/history/ContactHistory.h"
#include "store/records/JobShopRecord.h"

namespace vocatrek {

inline constexpr const char* kHistoryJobFile = "HISTORY.JOB";

// A record of a state file changed by a job: found at `at`, or by its
// bytes wherever it is now.
struct JobRecord {
    std::string stateFile;  // "CA.DAT"
    std::int16_t at = 0;
    RecordBytes before{}, after{};
    bool operator==(const JobRecord&) const = default;
};

// The lines of a shop that take its new Id.
struct IdChange {
    std::string from, to;
    bool operator==(const IdChange&) const = default;
};

struct HistoryJob {
    enum class Kind { Contacts, NewKey };
    Kind kind = Kind::Contacts;
    // Contacts: the history's length before the new lines.
    off_t historySize = 0;
    // NewKey: the history file the rewrite replaces.
    dev_t device = 0;
    ino_t inode = 0;
    std::vector<IdChange> ids;  // all made at once: a line moves once
    std::vector<JobRecord> records;
    bool operator==(const HistoryJob&) const = default;
};

std::string JobText(const HistoryJob& job);
// The job of a text JobText wrote; none when it is cut off or damaged.
std::optional<HistoryJob> ParseJobText(std::string_view text);

// The job written and durable, with its name. Pre: the locks of the
// history and of every state file of the job are held (lock), and no
// job is there.
void StartJob(FileIo& io, StateFileLock& lock, const HistoryJob& job);
// The job file removed, durably: the change is whole.
void EndJob(FileIo& io, StateFileLock& lock);

// The history's lines whose Shop is the from of one of ids given its to,
// every other line byte for byte; lines counts those changed.
std::string HistoryWithNewIds(std::string_view bytes, const std::vector<IdChange>& ids, int& lines);

// Each record of the job given its new bytes (Save) or its old ones
// (Restore): at its place, or wherever the bytes it is to lose are now;
// a record holding them already, or gone, is left as it is.
void SaveJobRecords(FileIo& io, const HistoryJob& job);
void RestoreJobRecords(FileIo& io, const HistoryJob& job);
// Whether HISTORY.CSV is still the file a NewKey job found.
bool HistoryIsJobFile(FileIo& io, const HistoryJob& job);

// NewKey, forward: each record saved, then the lines given their new
// Ids (through HISTORY.NEW) while the history is the job's file.
// Contacts, back: each record given back its old bytes, the history cut
// back. Both may be run again after a stop part-way. historyIndex: the
// history's place in lock. Pre: the job's locks are held.
void CompleteNewKeyJob(FileIo& io, StateFileLock& lock, std::size_t historyIndex, const HistoryJob& job);
void UndoContactsJob(FileIo& io, const HistoryJob& job);

// Takes the locks of the history and of stateFiles (the history first,
// at place 0, the state files after it in their order, each once), then
// finishes a job left over and brings a history in the earlier columns
// up to date (HistoryFile.h) before returning Held; a job of state files
// not among them has their locks taken too, after the given ones.
// GaveUp: the waiter gave up, nothing done. FatalError when the job
// cannot be read or finished.
LockOutcome TakeHistoryLocks(StateFileLock& lock, FileIo& io, const std::vector<std::string>& stateFiles,
                             LockWaiter* waiter = nullptr);

// What a command and the program do first: a job left over is finished,
// waiting for another copy (or asking waiter) only when there is one
// (the history brought up to date with it).
// GaveUp leaves it for later.
LockOutcome FinishUnfinishedChange(FileIo& io, LockWaiter* waiter = nullptr);

}  // namespace vocatrek
