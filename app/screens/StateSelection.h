#pragma once
// The state list and the state menu: the three entry points of the main
// flow that every other screen comes back to.

#include <string>
#include <string_view>

#include "app/EntryPoint.h"
#include "app/ProgramState.h"
#include "store/records/StateTable.h"

namespace vocatrek {

// The state's 16-character item of the state list: two spaces, then the
// name padded to 14.
std::string StateLabel(const StateRow& row);

// The note the state list shows once on a new data directory: the ways
// to fill it (code page 437, at most 78 characters). Where it is, is what
// `vocatrek where` prints.
std::string NewDataNotice();

// Entered with no state file, window or panel open. The first time, on a
// new data directory, row 25 says how to fill it.
EntryPoint OpenStateList(ProgramState& ps);
// Entered with the state list's panel open.
EntryPoint ChooseState(ProgramState& ps);
// Entered with the state list's and the state menu's panels open.
EntryPoint StateMenu(ProgramState& ps);

}  // namespace vocatrek
