#pragma once
// "S" in the viewer: recording a contact with the shop shown. A form
// "Record a Contact" over the viewer with the Date (today), the Method
// (a pop-up menu of the seven, Mail first) and a Note, edited with the
// field editor's keys, then the menu "  Save Contact" / "  Cancel".
// Saving appends the contact to the history and, for a résumé sent
// (Mail, Fax, E-mail), sets the shop's Last Sent to the date unless it
// holds a later one, re-sorting the file as an edit does; the viewer
// stays on the same shop, found again by its bytes.

#include <string>
#include <string_view>

#include "app/EntryPoint.h"
#include "app/ProgramState.h"
#include "store/history/CalendarDate.h"
#include "store/history/ContactHistory.h"

namespace vocatrek {

// S and H on a state with no shops.
inline constexpr std::string_view kNoShopMessage = "No shop here yet: Ins adds one";

// S on a shop another window changed or deleted since it was shown.
inline constexpr std::string_view kContactChangedElsewhereMessage =
    "Shop changed in another window: nothing recorded";

// "Contact recorded: Mail 12/25/26".
std::string ContactRecordedNote(ContactMethod method, const CalendarDate& date);

// Pre: the viewer is on the screen and the state file open (ViewerCommand).
// Returns ShowRecord (the viewer shows the shop again, recounted, the
// status row saying what was recorded), ViewerCommand when nothing was
// recorded, or QuitProgram (F10 during a wait for another copy).
EntryPoint RecordContactFromViewer(ProgramState& ps);

}  // namespace vocatrek
