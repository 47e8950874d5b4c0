#pragma once
// Finding a shop in every state from the state list: "/" asks for a
// text, every state file present is searched, and the shops holding it
// are listed in a pop-up menu (state code, name, city); choosing one
// opens the viewer at that shop. A state file that could not be searched
// is named on the status row first. A search that runs for more than a
// tenth of a second says on the status row which state it is in, and Esc
// stops it then.

#include <string>
#include <vector>

#include "app/EntryPoint.h"
#include "app/ProgramState.h"

namespace vocatrek {

// The status-row message naming the state files the search passed over
// ("Could not search CA.DAT, TX.DAT"), at most the 50 characters of a
// status message ("... and 3 more"). Pre: rows is not empty.
std::string PassedOverMessage(const std::vector<int>& rows);

// What the status row says while the file of state-table row `row` is
// searched: "Searching TX... 44 of 52 states", counting the states
// searched before it.
std::string SearchProgressMessage(int row);

// Entered from ChooseState with the state list's panel open. Leaves to
// OpenViewer at the chosen shop, with the state list closed, StateFile
// and CurrentRecord set and the text kept for n and N; or back to
// ChooseState when the prompt or the list is left with Esc, after
// "Not found: <text>", or after "Search stopped" when Esc stopped the
// search (what it had found is not shown). P in the list prints the
// shops found (widgets/FoundShopList.h).
EntryPoint FindInAllStates(ProgramState& ps);

}  // namespace vocatrek
