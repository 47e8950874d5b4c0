#pragma once
// The work-search log: the contacts of a range of days, oldest first, as
// pages a job seeker can hand to an unemployment office. Each contact is
// a block (date, employer, address, city, state and zip, phone, the
// person contacted, method, position, result, reference, next step and
// note); a page is 60 lines, a title on top (the claimant and claim id
// under it when the claim has them) and a footer at the bottom, and no
// block is split between pages. The pages go by claim week: each week
// starts a page of its own, headed by its week-ending date. The lines are
// code page 437, at most 78 characters, with no control byte (one in a
// shop's field is printed as a blank), so the same pages go to a
// terminal (as UTF-8) and to the printer.

#include <string>
#include <vector>

#include "store/history/CalendarDate.h"
#include "store/history/ClaimWeeks.h"
#include "store/history/ContactHistory.h"

namespace vocatrek::cli {

inline constexpr int kLogPageLines = 60;

struct LogRange {
    CalendarDate from, to;  // both days included
};

// The contacts dated within the range, of the states given by code (all
// when none), oldest first; one day's in the order they were written.
// An activity that names no shop is in every state's log.
std::vector<Contact> ContactsInRange(const ContactHistory& history, const LogRange& range,
                                     const std::vector<std::string>& states);

// "Monday 05/04/2026".
std::string LongDate(const CalendarDate& date);

// The pages of the log of these contacts: kLogPageLines lines each,
// without line ends. Pre: contacts is not empty.
std::vector<std::string> LogPages(const std::vector<Contact>& contacts, const LogRange& range,
                                  const Settings& claim = TypedSettings({}));

}  // namespace vocatrek::cli
