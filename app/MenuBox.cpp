/*
 * Draws and runs a pop-up menu described by a MenuBox: a shadow window with a panel of the same
 * size on it. The calls go open, choose, close, and the result is left in ps.MenuChoice and
 * ps.MenuOk. Help and the boss key are handled inside the choosing loop, so its caller sees
 * another item or a menu that was left.
 */
#include "app/MenuBox.h"

#include "app/BossKey.h"
#include "app/ShowHelp.h"
#include "tui/Panels.h"
#include "tui/PopupMenu.h"
#include "tui/WindowStack.h"

namespace vocatrek {

namespace {

constexpr int kLeft = 28, kRight = 53;
constexpr int kFrameAttr = 0x7C;  // light red on light grey
constexpr int kTextAttr = 0x70;   // black on light grey, also the bar
constexpr int kColumnWidth = 24;  // the whole interior

// Panel 4 has its own buffer; any other number gets the one of panel 3.
std::span<std::uint16_t> SaveArea(ProgramState& ps, std::int16_t panel) {
    if (panel == 4) return ps.SaveAreas.panel4;
    return ps.SaveAreas.panel3;
}

}  // namespace

void OpenMenuBox(ProgramState& ps, const MenuBox& box) {
    OpenWindow(ps.tk, box.top, kLeft, box.height, kRight - kLeft + 1, 0, 0, 2, 2);
    std::int16_t number = box.panel;
    OpenPanel(ps.tk, kLeft, box.top, kRight, box.top + box.height - 1, 2, kFrameAttr, box.title,
              SaveArea(ps, box.panel), number);
}

void RunMenuBox(ProgramState& ps, const MenuBox& box, std::int16_t start,
                std::span<const std::string> items) {
    SetPanelAttr(ps.tk, box.panel, kTextAttr);
    std::int16_t number = box.panel;
    PopupMenu(ps.tk, number, start, kColumnWidth, static_cast<int>(items.size()), kTextAttr, items,
              ps.MenuChoice, ps.MenuOk);
    // Without this, ChooseFromMenuBox could act on a MenuChoice left by an earlier run.
    if (number == -1) ps.MenuOk = 0;
}

void ChooseFromMenuBox(ProgramState& ps, const MenuBox& box, std::span<const std::string> items) {
    for (;;) {
        RunMenuBox(ps, box, box.helpItem, items);
        if (ps.MenuOk == 0) return;
        if (ps.MenuChoice == box.helpItem)
            ShowHelp(ps, box.help);
        else if (ps.MenuChoice == box.bossKeyItem)
            BossKey(ps);
        else
            return;
    }
}

void CloseMenuBox(ProgramState& ps, const MenuBox& box) {
    ClosePanel(ps.tk, box.panel);
    CloseWindow(ps.tk);
}

// The form must lie directly under the menu window, since the second CloseWindow takes the next
// one on the stack.
void CloseMenuBoxAndForm(ProgramState& ps, const MenuBox& box) {
    CloseMenuBox(ps, box);
    CloseWindow(ps.tk);
}

}  // namespace vocatrek
