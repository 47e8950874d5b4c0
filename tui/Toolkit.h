#pragma once
// The one toolkit state: window stack, panel table, button table and
// mouse state, over one machine. Every toolkit operation takes it by
// reference; a call that can be refused returns what says so (false, an
// empty optional, an outcome) and never throws.

#include "platform/Machine.h"
#include "tui/ButtonBar.h"
#include "tui/Panels.h"
#include "tui/Services.h"
#include "tui/WindowStack.h"

namespace vocatrek {

struct Toolkit {
    explicit Toolkit(Machine& m) : machine(m) {}
    Machine& machine;
    WindowStack windows;
    PanelTable panels;
    ButtonTable buttons;
    MouseService mouse;

    TextScreen& Screen() { return machine.Screen(); }
};

}  // namespace vocatrek
