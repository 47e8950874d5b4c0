#include "app/ShowHelp.h"

#include <cstdint>

#include "tui/Panels.h"
#include "tui/ScrollText.h"
#include "tui/WindowStack.h"

namespace vocatrek {

namespace {

// The help window: rows 3..23, columns 20..60. The window gives the
// shadow and keeps the background; panel 20 on the same rectangle gives
// the frame and an inside of 39 x 19.
constexpr int kTop = 3, kLeft = 20, kBottom = 23, kRight = 60;
constexpr int kHeight = kBottom - kTop + 1;
constexpr int kWidth = kRight - kLeft + 1;
constexpr int kRightShadow = 2;
constexpr int kNoExplode = 2;
constexpr std::int16_t kHelpPanel = 20;
constexpr int kSingleFrame = 1;
constexpr int kFrameAttr = 31;  // bright white on blue
constexpr int kTextAttr = 30;   // yellow on blue
constexpr int kBarAttr = 71;    // light grey on red

}  // namespace

void ShowHelp(ProgramState& ps, HelpText text) {
    Toolkit& tk = ps.tk;

    // A refused window or panel is not closed afterwards: closing it would
    // take away the caller's own window or panel instead.
    const int windowsBefore = tk.windows.count;
    OpenWindow(tk, kTop, kLeft, kHeight, kWidth, 0, 0, kRightShadow, kNoExplode);
    const bool windowOpened = tk.windows.count > windowsBefore;

    std::int16_t panel = kHelpPanel;
    OpenPanel(tk, kLeft, kTop, kRight, kBottom, kSingleFrame, kFrameAttr, "Help!",
              ps.SaveAreas.panel20, panel);

    const int count = FillHelpLines(text, ps.HelpLines);

    if (panel == kHelpPanel) {
        SetPanelAttr(tk, kHelpPanel, kTextAttr);
        std::int16_t line = 0;
        std::int16_t result = 0;
        ScrollText(tk, panel, line, kBarAttr, count, ps.HelpLines, result);
        ClosePanel(tk, kHelpPanel);
    }
    if (windowOpened) CloseWindow(tk);
}

}  // namespace vocatrek
