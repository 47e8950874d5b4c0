#pragma once
// A toolkit over a headless machine, with a save area for every panel, for
// the tests of the controls that run inside panels.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/HeadlessMachine.h"
#include "tui/drawing/Panels.h"
#include "tui/Toolkit.h"
#include "tui/drawing/WindowStack.h"

namespace vocatrek::testing {

// A window by row, column, height and width (1-based), colour, border,
// shadow (0 none, 1 left, 2 right, any other none) and explode (1
// animated): the form tables of cases give windows in.
WindowSpec WindowAt(int row, int col, int height, int width, int attr, int border, int shadow,
                    int explode = 0);
// A panel by its 1-based rectangle (left, top)-(right, bottom), frame,
// colour and title.
PanelSpec PanelAt(int left, int top, int right, int bottom, int frame, int attr,
                  std::string_view title = {});

struct HeadlessToolkit {
    HeadlessToolkit();

    HeadlessMachine machine;
    Toolkit tk{machine};
    std::array<std::vector<std::uint16_t>, 33> saveAreas;

    // Opens panel number over the 1-based rectangle and gives it textAttr;
    // a refused open fails the running test.
    void OpenTestPanel(int number, int left, int top, int right, int bottom, int frame,
                       int frameAttr, int textAttr, std::string_view title = {});

    // Runs a control; true when it ran out of scripted input while still
    // waiting (the control never returned).
    template <typename Run>
    bool RunsOutOfInput(Run&& run) {
        try {
            run();
        } catch (const ScriptExhausted&) {
            return true;
        }
        return false;
    }
};

}  // namespace vocatrek::testing
