#pragma once
// Checks that a program gave its terminal back as it found it.

#include <termios.h>

#include <string>
#include <vector>

#include "PtyTerminal.h"

namespace vocatrek::e2e {

// Input, output, control and local modes and the control characters
// equal.
void ExpectSameLineSettings(const termios& now, const termios& before, const std::string& how = "");

// Normal screen, cursor shown, mouse reporting off and the line settings
// as before the program started.
void ExpectTerminalRestored(const PtyTerminal& t, const std::string& how = "");

// Every cell's glyph, colours and rendition, row by row, then the cursor:
// what the user sees, to compare two moments.
std::vector<std::string> ScreenLook(const PtyTerminal& t);
// The first entry in which two looks differ, for a failure message.
std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b);

}  // namespace vocatrek::e2e
