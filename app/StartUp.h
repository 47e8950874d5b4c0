#pragma once
// Start-up of the main program: the toolkit, the save areas, and the
// desktop grid that every screen stands on.

#include "app/ProgramState.h"

namespace vocatrek {

// The toolkit is always used in its argument mode 4.
inline constexpr int kToolkitMode = 4;

void StartUp(ProgramState& ps);

}  // namespace vocatrek
