#pragma once
// The main program VOCATREK.OVL as the end-to-end tests start it.

#include <map>
#include <string>

#include "PtyTerminal.h"

namespace vocatrek::e2e {

// Where the built VOCATREK.OVL is.
std::string MainProgramPath();
// VOCATREK.OVL with these files in its working directory.
Launch MainProgramLaunch(std::map<std::string, std::string> files = {});

}  // namespace vocatrek::e2e
