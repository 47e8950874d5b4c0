#pragma once
// Recording contacts from the screens (RecordContacts of the store): the
// "Saving..." box while it runs, the wait for another copy shown as a
// save shows it, and what went wrong told on the status row afterwards.

#include <span>
#include <string_view>

#include "store/history/CalendarDate.h"
#include "store/history/ContactHistory.h"
#include "store/history/RecordContacts.h"

namespace vocatrek {

struct ProgramState;
struct Toolkit;

// Today's date by the machine's clock, in the local time zone.
CalendarDate Today(Toolkit& tk);

struct RecordedOnScreen {
    enum class Way { Recorded, GaveUp, Quit };
    Way way = Way::Recorded;
    ContactsRecorded result;
};

// Records the shops as contacted. Recorded: a re-sort that failed and
// bytes a re-sort kept aside have been told (each waiting for a key).
// GaveUp: Esc during the wait, "Gave up waiting for the other copy:
// nothing saved" told; Quit: F10 during the wait, nothing told.
// Pre: the state-file channel is closed (a re-sort replaces the files).
RecordedOnScreen RecordContactsOnScreen(ProgramState& ps, std::span<const ContactedShop> shops,
                                        const CalendarDate& date, ContactMethod method, std::string_view note,
                                        const ContactDetails& details = {});

}  // namespace vocatrek
