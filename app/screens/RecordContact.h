#pragma once
// "S" in the viewer: recording a contact with the shop shown. A form
// "Record a Contact" over the viewer asks for the Date (today), the
// Method (a pop-up menu of the nine, Mail first), the Position, the
// Result (a menu), the Reference (two lines of 40), the Person (the
// shop's Attention offered), the Next step's date and a Note, edited
// with the field editor's keys, then the menu "  Save Contact" /
// "  Cancel". Esc anywhere in the form leaves it with nothing recorded
// ("Nothing recorded" on row 25). A date after today is refused, and so
// is a Next that is no date. Saving appends the contact to the history
// and, for a résumé sent (Mail, Fax, E-mail), sets the shop's Last Sent
// to the date unless it holds a later one, re-sorting the file as an
// edit does; the viewer stays on the same shop, found again by its bytes.
//
// The same form, "Change a Contact", corrects a contact of the H window.

#include <optional>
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
// The form left with Esc or Cancel.
inline constexpr std::string_view kNothingRecordedMessage = "Nothing recorded";
inline constexpr std::string_view kNothingChangedMessage = "Nothing changed";

// "Contact recorded: Mail 12/25/26".
std::string ContactRecordedNote(ContactMethod method, const CalendarDate& date);
// "01/07/27 is after today: record it once it is made" (the status row's
// message holds 54 characters).
std::string AfterTodayMessage(const CalendarDate& date);

// Pre: the viewer is on the screen and the state file open (ViewerCommand).
// Returns ShowRecord (the viewer shows the shop again, recounted, the
// status row saying what was recorded), ViewerCommand when nothing was
// recorded, or QuitProgram (F10 during a wait for another copy).
EntryPoint RecordContactFromViewer(ProgramState& ps);

// The form "Change a Contact" over whatever is shown, filled with the
// contact: the contact as changed, or none when the form was left.
std::optional<Contact> ChangeContactOnForm(ProgramState& ps, const Contact& contact);

}  // namespace vocatrek
