#pragma once
// "H" in the viewer: the contacts recorded with the shop shown, newest
// first, one line a contact ("12/25/26  Mail      résumé v3, CAD
// designer"), in a window of the help texts' colours where one line is
// highlighted. Return on a contact opens it in the form "Change a
// Contact" and saves the change in place; Del asks "Remove this contact?
// (Y/N)" and removes it; Esc leaves. Both rewrite the history under the
// lock (HistoryCorrections.h); the window then shows the file as it is.

#include <string>
#include <vector>

#include "app/ProgramState.h"
#include "store/history/ContactHistory.h"

namespace vocatrek {

inline constexpr std::string_view kNoContactsMessage =
    "No contacts recorded for this shop yet: press S to record one.";
// HISTORY.CSV a link to nothing (kept on a stick that is not there).
inline constexpr std::string_view kHistoryLinkToNothingMessage =
    "HISTORY.CSV is a link to a file that does not exist";
inline constexpr std::string_view kRemoveQuestion = "Remove this contact? (Y/N)";

// The first line when twins (shops of one Name and Zip in the state)
// share the history: "2 shops have this Name and Zip: contacts shown
// together".
std::string TwinsLine(int shops);

// A contact's line: the date as MM/DD/YY, two blanks, the method in 10,
// the note.
std::string ContactLine(const Contact& contact);

// The window's lines for the contacts (newest first): every one while
// they fit the window's list, else the newest and a last line that counts
// the rest; at least two lines.
std::vector<std::string> ContactLines(const std::vector<Contact>& contacts);

// Pre: the viewer is on the screen (ViewerCommand). With no contact the
// status row says so (kNoContactsMessage) until the next key; with twins
// the window's first line says their contacts are shown together.
void ShowShopHistory(ProgramState& ps);

}  // namespace vocatrek
