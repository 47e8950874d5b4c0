#pragma once
// Recording that shops were contacted: one line per shop at the end of
// the contact history and, when a résumé went out (Mail, Fax, E-mail),
// each shop's Last Sent set to the date unless it already holds a later
// one. All of it under one taking of the locks (the history's and every
// state file's), with one re-sort per state file whose shops changed.
//
// Each shop is found again under the lock by the bytes it was listed
// with (RecordChanges.h), so another copy that re-sorted the file
// meanwhile loses nothing; its Status stays as it is (a locked shop keeps
// its lock). A shop no longer found as listed (changed or deleted in
// another window or by a command) is not recorded (vanished): the line
// would name a shop that is not there any more, or not so.
//
// A contact whose very line (the shop as listed, the day, the method,
// the note) is in the history already is not recorded twice
// (alreadyRecorded): printing the same labels again the same day is one
// mailing, and recording again after a stop that told nothing makes
// each contact once.
//
// The lines and the Last Sent dates are all or nothing: when a date is
// set, what is done is written first as a job (HistoryJob.h), and a
// failure or a stop part-way undoes all of it (the history cut back,
// every record given its bytes again), at once or at the next start, so
// recording the same shops again makes each contact once. Every line and
// record is on the disk before the re-sorts start; a failing re-sort is
// reported in the result, not thrown, as the changes it would have sorted
// are saved already.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FatalError.h"
#include "store/history/CalendarDate.h"
#include "store/history/ContactHistory.h"
#include "store/files/StateFileLock.h"
#include "store/files/FileIo.h"
#include "store/records/JobShopRecord.h"
#include "store/files/StrayBytes.h"

namespace vocatrek {

// A shop as a list showed it: where it was and the bytes it had.
struct ContactedShop {
    std::string stateFile;      // "CA.DAT"
    std::int16_t shownAt = 0;   // its record number then, from 1
    RecordBytes shown{};
};

enum class RecordingOutcome { Recorded, GaveUp };

struct ContactsRecorded {
    RecordingOutcome outcome = RecordingOutcome::Recorded;
    int contacts = 0;     // lines appended
    int lastSentSet = 0;  // shops whose Last Sent took the date
    // Shops not found as listed: nothing recorded for them.
    int vanished = 0;
    // Shops whose same line was there already: not recorded again (their
    // Last Sent is set all the same).
    int alreadyRecorded = 0;
    // Each shop's bytes afterwards, in the order given: as written when
    // its Last Sent took the date, else as it was listed. What finds it
    // again after the re-sort.
    // Each shop's, in the order given: whether it was found (its line
    // written now or before).
    std::vector<bool> recorded;
    std::vector<RecordBytes> now;
    std::vector<std::string> resorted;   // the state files re-sorted, in the order done
    std::vector<StrayBytesKept> stray;   // what each re-sort kept of a cut-off last record
    // Every change is saved; this re-sort failed, its work files removed,
    // and the state files after it were not re-sorted.
    std::optional<FatalError> resortFailed;
};

// waiter: asked while another copy holds a lock (GaveUp: nothing done);
// none: wait blocked. A failure before the re-sorts is a FatalError.
// Each line holds the shop's Id as it is under the lock and the details
// given (a Person left empty is each shop's Attention).
ContactsRecorded RecordContacts(FileIo& io, std::span<const ContactedShop> shops, const CalendarDate& date,
                                ContactMethod method, std::string_view note, LockWaiter* waiter = nullptr,
                                const ContactDetails& details = {});

// What a recording of shops sent to by method did, as the program's row
// 25 and `print --record` say it (code page 437): "3 contacts recorded:
// Mail 12/25/26; 1 already; 1 changed elsewhere: not recorded".
std::string RecordedNote(const ContactsRecorded& result, ContactMethod method, const CalendarDate& date);

}  // namespace vocatrek
