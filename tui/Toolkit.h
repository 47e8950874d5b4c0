#pragma once
// The one toolkit state: window stack, panel table, button table, mouse
// state and the status line's passing note, over one machine. Every
// toolkit operation takes it by reference; a call that can be refused
// returns what says so (false, an empty optional, an outcome) and never
// throws.

#include "platform/Machine.h"
#include "tui/controls/ButtonBar.h"
#include "tui/drawing/Panels.h"
#include "tui/Services.h"
#include "tui/controls/StatusMessage.h"
#include "tui/drawing/WindowStack.h"

namespace vocatrek {

struct Toolkit {
    explicit Toolkit(Machine& m) : machine(m) {}
    // A note still waiting for the next input refers to this toolkit.
    ~Toolkit() {
        if (note.shown) machine.OnNextInput({});
    }
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;
    Machine& machine;
    WindowStack windows;
    PanelTable panels;
    ButtonTable buttons;
    MouseService mouse;
    StatusNote note;  // the passing note on row 25

    TextScreen& Screen() { return machine.Screen(); }
};

}  // namespace vocatrek
