#pragma once
// The viewer's keys beyond its ten buttons: the find keys (ViewerFind.h),
// S to record a contact, H for the shop's history, Q back to the state
// list as the Up arrow, ? for the keys beyond the help texts. Letters
// count in either case, except n and N, which find in two directions.

#include <optional>

#include "app/EntryPoint.h"
#include "app/ProgramState.h"
#include "platform/Machine.h"

namespace vocatrek {

// Q: the State Menu button's command.
bool IsStateMenuKey(KeyCode key);

// Serves key, one the button bar handed back: where the viewer goes next,
// or none to poll again (help-like windows come back to the same record;
// a key of no meaning does nothing). Pre: as ViewerCommand.
std::optional<EntryPoint> ServeViewerKey(ProgramState& ps, KeyCode key);

}  // namespace vocatrek
