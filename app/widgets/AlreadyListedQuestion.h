#pragma once
// The question an add or an edit asks before it saves a shop that is
// listed already: row 25 names the shop listed ("Already listed: CA
// COPPERLINE DESIGN ASSOC., SAN JOSE") while the menu "Already Listed"
// offers "  Save Anyway" and "  Back to the Form".

#include <string>

#include "app/ProgramState.h"
#include "store/search/FindShops.h"

namespace vocatrek {

// "Already listed: CA COPPERLINE DESIGN ASSOC., SAN JOSE" (code page 437).
std::string AlreadyListedMessage(const FoundShop& listed);

// True for "  Save Anyway"; false for "  Back to the Form" or Esc.
bool AskSaveAnyway(ProgramState& ps, const FoundShop& listed);

}  // namespace vocatrek
