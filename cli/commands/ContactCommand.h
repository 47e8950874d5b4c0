#pragma once
// `vocatrek contact`: a contact with the one shop that holds a text (or
// an activity that names none) recorded in the contact history, with
// what an office asks of it; --undo takes back the newest contact.

#include <iosfwd>
#include <optional>
#include <string>

#include "cli/Commands.h"
#include "cli/WaitForOtherCopy.h"
#include "store/history/ContactHistory.h"

namespace vocatrek::cli {

struct ContactOptions {
    std::string state;  // the code of the state file; empty: an activity that names no shop
    std::string text;   // UTF-8: the one shop whose fields hold it
    ContactMethod method = ContactMethod::Mail;
    std::optional<CalendarDate> date;  // none: today
    std::string note;   // code page 437, at most kNoteLength characters
    bool noWait = false;
    ContactDetails details = {};  // code page 437 texts; an empty Person is the shop's Attention
    bool undo = false;  // take back the newest contact instead
};

// today: the date of a contact given none.
int RunContact(FileIo& io, const ContactOptions& options, const CalendarDate& today, std::ostream& out,
               std::ostream& err, const PauseFor& pause = SleepFor);

extern const Command kContactCommand;

}  // namespace vocatrek::cli
