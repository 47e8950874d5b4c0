#pragma once
// Steps through the main program on a real terminal that several
// end-to-end tests take on their way to what they check. Each waits for
// the screen it starts from and fails the test when it does not come.

#include <string_view>

#include "PtyTerminal.h"

namespace vocatrek::e2e {

// From the state list: Alabama, the first state, then View/Edit/Add Shops
// in its state menu; ends when the viewer is up.
void OpenAlabamaViewer(PtyTerminal& term);

// From the viewer: Add Entry, the name typed into the first field, every
// other field left as it is; ends in the add menu.
void TypeNewShop(PtyTerminal& term, std::string_view name);

// From the add menu: Save & Return to View.
void SaveNewShop(PtyTerminal& term);

// From the viewer: F10; the program ends with status 0 and the terminal
// given back.
void QuitFromViewer(PtyTerminal& term);

}  // namespace vocatrek::e2e
