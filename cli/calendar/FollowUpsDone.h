#pragma once
// Follow-up tasks a phone marked done, taken in as contacts: each of
// them a contact with its shop by Other, dated the day it was done, with
// the note "follow-up done" (store/history/RecordContacts.h: the shop
// found again by its bytes under the locks of the history and its state
// file, the same line of a day never written twice). That contact is
// what the follow-up rule counts next (store/search/FollowUps.h): the
// shop waits its days again, so its task goes.
//
// A task names its shop by Id; the shops of the chosen states are read
// for theirs (store/records/ShopIds.h: as the export hands them out).
// One whose shop is listed no more (renamed or deleted since the task
// was written) has nothing to be recorded against: it is named on err.
// When a state file was passed over, one whose shop was not found is
// held instead: its shop may be in that file.

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "cli/calendar/CalendarWalk.h"
#include "cli/reading/StateFiles.h"
#include "store/files/FileIo.h"
#include "store/files/StateFileLock.h"
#include "store/history/CalendarDate.h"

namespace vocatrek::cli {

inline constexpr std::string_view kFollowUpDoneNote = "follow-up done";

struct DoneFollowUp {
    std::string shopId;  // "urn:uuid:…"
    CalendarDate on;     // the local day it was done
    std::string shown;   // its file, as messages name it
    std::string name;    // its file's name in the folder
};

struct DoneTakenIn {
    enum class Outcome { Recorded, GaveUp };
    Outcome outcome = Outcome::Recorded;
    int recorded = 0;   // contacts written now
    int already = 0;    // whose line was written before (an export stopped after it)
    int notListed = 0;  // whose shop is listed no more, named on err
    // Of each one given, in order: not recorded for now (a state file
    // passed over, where its shop may be; its shop changed by another
    // copy meanwhile; the wait given up). Its task must stay as the phone
    // left it, for the next export to take in.
    std::vector<bool> held;
};

// Pre: each one's shop is of a state chosen. waiter: asked while another
// copy holds a lock of the data directory (GaveUp: nothing recorded
// from then on). A failure is a FatalError.
DoneTakenIn TakeInFollowUpsDone(FileIo& io, StateFileReader& reader, const std::vector<DoneFollowUp>& done,
                                const CalendarChoice& choice, LockWaiter& waiter, std::ostream& err);

}  // namespace vocatrek::cli
