#pragma once
// Checks that a program gave its terminal back as it found it.

#include <termios.h>

#include <string>

#include "PtyTerminal.h"

namespace vocatrek::e2e {

// Input, output, control and local modes and the control characters
// equal.
void ExpectSameLineSettings(const termios& now, const termios& before, const std::string& how = "");

// Normal screen, cursor shown, mouse reporting off and the line settings
// as before the program started.
void ExpectTerminalRestored(const PtyTerminal& t, const std::string& how = "");

}  // namespace vocatrek::e2e
