#include "app/widgets/MenuBox.h"

#include <string>
#include <vector>

#include "app/widgets/ScreenColours.h"
#include "app/ProgramState.h"
#include "app/screens/BossKey.h"
#include "app/screens/ShowHelp.h"
#include "tui/drawing/Panels.h"
#include "tui/controls/PopupMenu.h"

namespace vocatrek {

namespace {

// Columns 28..53 make 26, less one frame column on each side.
constexpr int kColumnWidth = 24;  // the whole interior

}  // namespace

PopupGuard OpenMenuBox(ProgramState& ps, const MenuBox& box) {
    return OpenPopup(ps, MenuBoxPanel(box), box.panel);
}

std::optional<std::int16_t> RunMenuBox(ProgramState& ps, const MenuBox& box, std::int16_t start) {
    const std::vector<std::string> items(box.items.begin(), box.items.end());
    const int number = NumberOf(box.panel);
    SetPanelAttr(ps.tk, number, kMenuAttr);
    return PopupMenu(ps.tk, number,
                     {.items = items, .columnWidth = kColumnWidth, .barAttr = kMenuAttr, .start = start})
        .Chosen();
}

std::optional<std::int16_t> ChooseFromMenuBox(ProgramState& ps, const MenuBox& box) {
    for (;;) {
        // Each round starts on Help again, also after Boss Key.
        const std::optional<std::int16_t> item = RunMenuBox(ps, box, box.helpItem);
        if (!item) return std::nullopt;
        if (*item == box.helpItem)
            ShowHelp(ps, box.help);
        else if (*item == box.bossKeyItem)
            BossKey(ps);
        else
            return item;
    }
}

}  // namespace vocatrek
