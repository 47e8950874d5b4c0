#include "app/screens/ShowHelp.h"

#include <cstdint>
#include <string>
#include <vector>

#include "app/widgets/ScreenColours.h"
#include "app/widgets/Popups.h"
#include "tui/drawing/Panels.h"
#include "tui/controls/ScrollText.h"
#include "tui/drawing/WindowStack.h"

namespace vocatrek {

namespace {

// The help window: rows 3..23, columns 20..60. The window gives the
// shadow and keeps the background; the panel on the same rectangle gives
// the frame and an inside of 39 x 19.
constexpr PanelSpec kHelpPanel{.top = 3, .left = 20, .bottom = 23, .right = 60, .frame = 1,
                               .attr = kListFrameAttr, .title = "Help!"};
static_assert(FitsSaveArea(kHelpPanel, PanelNumber::Help));

}  // namespace

void ShowScrollingText(ProgramState& ps, const PanelSpec& panel, PanelNumber number,
                       std::span<const std::string> lines) {
    Toolkit& tk = ps.tk;
    // A refused window or panel is not closed afterwards: closing it would
    // take away the caller's own window or panel instead.
    const PopupGuard popup = OpenPopup(ps, panel, number);
    if (!popup.IsOpen()) return;
    SetPanelAttr(tk, popup.Number(), kHelpTextAttr);
    ScrollText(tk, popup.Number(), {.lines = lines, .barAttr = kHelpBarAttr});
}

void ShowHelp(ProgramState& ps, HelpText text) {
    const std::vector<std::string> lines = HelpTextLines(text);
    ShowScrollingText(ps, kHelpPanel, PanelNumber::Help, lines);
}

}  // namespace vocatrek
