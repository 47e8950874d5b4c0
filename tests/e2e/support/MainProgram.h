#pragma once
// The main program VOCATREK.OVL in a pseudo-terminal, and the way into its
// viewer that several tests take.

#include <map>
#include <string>

#include "PtyTerminal.h"

namespace vocatrek::e2e {

// VOCATREK.OVL with these files in its working directory.
Launch MainProgramLaunch(std::map<std::string, std::string> files = {});

// From the state list: Alabama (the first state), then "View/Edit/Add
// Shops" (two up from "  Help"), until the viewer is shown. Fails the
// running test when a screen does not come.
void OpenTheViewerOnAlabama(PtyTerminal& t);

}  // namespace vocatrek::e2e
