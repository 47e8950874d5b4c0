#include "app/widgets/MenuBox.h"

#include "app/screens/BossKey.h"
#include "app/screens/ShowHelp.h"
#include "tui/Panels.h"
#include "tui/PopupMenu.h"
#include "tui/WindowStack.h"

namespace vocatrek {

namespace {

constexpr int kTextAttr = 0x70;   // black on light grey, also the bar
constexpr int kColumnWidth = 24;  // the whole interior

}  // namespace

void OpenMenuBox(ProgramState& ps, const MenuBox& box) {
    OpenPopup(ps, MenuBoxPanel(box), box.panel);
}

void RunMenuBox(ProgramState& ps, const MenuBox& box, std::int16_t start,
                std::span<const std::string> items) {
    std::int16_t number = NumberOf(box.panel);
    SetPanelAttr(ps.tk, number, kTextAttr);
    PopupMenu(ps.tk, number, start, kColumnWidth, static_cast<int>(items.size()), kTextAttr, items,
              ps.MenuChoice, ps.MenuOk);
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
    ClosePopup(ps.tk, box.panel);
}

void CloseMenuBoxAndForm(ProgramState& ps, const MenuBox& box) {
    CloseMenuBox(ps, box);
    CloseWindow(ps.tk);
}

}  // namespace vocatrek
