#pragma once
// "D" on the state list: the shops due for a follow-up. The prompt "Due
// after how many days: 30" on row 25, then every shop of every state
// never contacted or last contacted more than that many days ago (its
// Last Sent or the history's newest contact with it: store/FollowUps.h;
// never first, then the oldest first) in the list the find in every
// state shows (state code, name, city, last contact or "never"); a shop
// contacted more than twice the days ago stands out in a warning colour
// and with "!" before it.

#include <optional>
#include <string>

#include "app/EntryPoint.h"
#include "app/ProgramState.h"
#include "store/search/DueShops.h"

namespace vocatrek {

// The days a typed text gives: 0 to 9999, digits only; none for anything
// else.
std::optional<int> DaysTyped(std::string_view text);

// A shop's line: "!" (long overdue) or a blank, a blank, the state code,
// the name at its full 32 and the city at its full 22 two blanks apart,
// two blanks, the Last Sent parts as stored ("MM/DD/YY"), the day of the
// history's later contact (MM/DD/YY) or "never".
std::string DueShopLabel(const DueShop& shop, const FollowUpRule& rule);

// "12 shops due", "1 shop due", "first 255 of 300 shops due".
std::string DueListTitle(const DueShops& due);

// Entered from ChooseState with the state list's panel open. Leaves to
// OpenViewer at the shop chosen (state list closed); back to ChooseState
// when the prompt or the list is left with Esc or no shop is due; or to
// QuitProgram from the list's print menu.
EntryPoint ShopsDue(ProgramState& ps);

}  // namespace vocatrek
