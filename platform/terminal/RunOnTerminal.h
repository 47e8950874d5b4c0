#pragma once
// A program's whole run on the terminal it was started in: the terminal is
// taken, the body runs, and the terminal is given back on every way out
// before anything is said about how it ended.

#include <functional>

#include "platform/terminal/TerminalMachine.h"

namespace vocatrek {

// Exit status: the body's; 2 when there is no usable terminal (nothing was
// sent to it); 1 after a failure, whose one line is printed on the
// restored terminal.
int RunOnTerminal(const std::function<int(TerminalMachine&)>& body);

}  // namespace vocatrek
