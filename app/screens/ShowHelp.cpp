#include "app/screens/ShowHelp.h"

#include <cstdint>

#include "app/widgets/Popups.h"
#include "tui/Panels.h"
#include "tui/ScrollText.h"
#include "tui/WindowStack.h"

namespace vocatrek {

namespace {

// The help window: rows 3..23, columns 20..60. The window gives the
// shadow and keeps the background; the panel on the same rectangle gives
// the frame (bright white on blue) and an inside of 39 x 19.
constexpr PanelSpec kHelpPanel{.top = 3, .left = 20, .bottom = 23, .right = 60, .frame = 1,
                               .attr = 31, .title = "Help!"};
static_assert(FitsSaveArea(kHelpPanel, PanelNumber::Help));
constexpr std::int16_t kHelpNumber = NumberOf(PanelNumber::Help);
constexpr int kTextAttr = 30;   // yellow on blue
constexpr int kBarAttr = 71;    // light grey on red

}  // namespace

void ShowHelp(ProgramState& ps, HelpText text) {
    Toolkit& tk = ps.tk;

    // A refused window or panel is not closed afterwards: closing it would
    // take away the caller's own window or panel instead.
    const int windowsBefore = tk.windows.count;
    OpenWindow(tk, ShadowWindowOf(kHelpPanel));
    const bool windowOpened = tk.windows.count > windowsBefore;

    std::int16_t panel = kHelpNumber;
    OpenPanel(tk, kHelpPanel, SaveAreaOf(ps.SaveAreas, PanelNumber::Help), panel);

    const int count = FillHelpLines(text, ps.HelpLines);

    if (panel == kHelpNumber) {
        SetPanelAttr(tk, kHelpNumber, kTextAttr);
        std::int16_t line = 0;
        std::int16_t result = 0;
        ScrollText(tk, panel, line, kBarAttr, count, ps.HelpLines, result);
        ClosePanel(tk, kHelpNumber);
    }
    if (windowOpened) CloseWindow(tk);
}

}  // namespace vocatrek
