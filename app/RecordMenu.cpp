/*
 * Opens, runs and closes a one-column menu on panel 3, in that order. The result of a run stays in
 * ps, so a caller can run the menu again without reopening it.
 */
#include "app/RecordMenu.h"

#include "tui/Panels.h"
#include "tui/PopupMenu.h"
#include "tui/WindowStack.h"

namespace vocatrek {

namespace {

constexpr int kMenuPanel = 3;
constexpr int kLeft = 28, kRight = 53;
constexpr int kFrameAttr = 0x7C;  // light red on light grey
constexpr int kTextAttr = 0x70;   // black on light grey
constexpr int kColumnWidth = 24;  // the whole interior

}  // namespace

void OpenRecordMenu(ProgramState& ps, int top, int height, std::string_view title) {
    // Columns 28 to 53 are 26 wide, which leaves 24 inside the frame. With top 9 and height 7 the
    // last row is 15.
    OpenWindow(ps.tk, top, kLeft, height, kRight - kLeft + 1, 0, 0, 2, 2);
    std::int16_t number = kMenuPanel;
    OpenPanel(ps.tk, kLeft, top, kRight, top + height - 1, 2, kFrameAttr, title,
              ps.SaveAreas.panel3, number);
}

void RunRecordMenu(ProgramState& ps, std::int16_t start, std::span<const std::string> items) {
    SetPanelAttr(ps.tk, kMenuPanel, kTextAttr);
    std::int16_t number = kMenuPanel;
    PopupMenu(ps.tk, number, start, kColumnWidth, static_cast<int>(items.size()), kTextAttr, items,
              ps.MenuChoice, ps.MenuOk);
    if (number == -1) ps.MenuOk = 0;
}

void CloseRecordMenu(ProgramState& ps) {
    ClosePanel(ps.tk, kMenuPanel);
    CloseWindow(ps.tk);
}

}  // namespace vocatrek
