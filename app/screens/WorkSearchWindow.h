#pragma once
// "W" on the state list and in the viewer: the "Work Search" window, the
// job search by claim week (ClaimWeeks.h) as the claim's settings count
// it: this week against the minimum ("1 of 3 employer contacts this week,
// on 1 day: 2 more by Saturday 01/09/27"), this week's contacts, and the
// last 12 weeks one row each, the week-ending date then a bar of code
// page 437 blocks as long as its employer contacts (█ for one, or for
// two and ▌ for one more when the longest would not fit), the count
// after it. A window of the help texts' colours that Esc leaves.

#include <string>
#include <vector>

#include "app/ProgramState.h"
#include "store/history/CalendarDate.h"
#include "store/history/ClaimWeeks.h"
#include "store/history/ContactHistory.h"

namespace vocatrek {

// The window's lines (code page 437) of the history on the day today.
std::vector<std::string> WorkSearchLines(const ContactHistory& history, const Settings& claim,
                                         const CalendarDate& today);

void ShowWorkSearch(ProgramState& ps);

}  // namespace vocatrek
