#pragma once
// Finding a shop from the viewer: "/" asks for a text and shows the next
// shop of the state that holds it; n or F3 finds the next one again, N or
// Shift+F3 the one before. The search goes round the ends of the file and
// never stops on a shop marked deleted.

#include "app/ProgramState.h"
#include "platform/Machine.h"

namespace vocatrek {

// BIOS code of Shift+F3 (scan code 56h).
inline constexpr KeyCode kKeyShiftF3 = 0x5600;

// Serves key when it is one of the find keys. True when a shop was found:
// CurrentRecord is then that shop's number and the caller shows it. False
// for any other key, a cancelled prompt, or no shop holding the text
// ("Not found: <text>" has been shown and the record stays).
// Pre: the viewer is built and the state file open (ViewerCommand).
bool FindFromViewer(ProgramState& ps, KeyCode key);

}  // namespace vocatrek
