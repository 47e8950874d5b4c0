#pragma once
// The small one-column menus of the edit, add, delete and print screens:
// a shadow window at columns 28..53 with a panel on it, light red double
// frame on light grey, and the pop-up menu run inside it.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "app/screens/HelpTexts.h"
#include "app/widgets/Popups.h"
#include "app/ProgramState.h"

namespace vocatrek {

struct MenuBox {
    PanelNumber panel = PanelNumber::RecordMenu;
    int top = 0;
    int height = 0;  // frame rows included
    std::string_view title = {};
    // Every one of these menus has Help and Boss Key items and opens on
    // Help.
    std::int16_t helpItem = 0;
    std::int16_t bossKeyItem = 0;
    HelpText help = HelpText::StateMenuHelp;  // the text its Help item shows
};

// The box's panel: columns 28..53 from its top row down, a light red
// double frame on light grey. Its window has the same rectangle.
constexpr PanelSpec MenuBoxPanel(const MenuBox& box) {
    return {.top = box.top, .left = 28, .bottom = box.top + box.height - 1, .right = 53,
            .frame = 2, .attr = 0x7C, .title = box.title};
}

// Copies labels into the first slots of a menu's item list; the menu
// runs over what is returned.
template <std::size_t N>
std::span<const std::string> SetMenuItems(std::array<std::string, N>& slots,
                                          std::span<const std::string_view> labels) {
    for (std::size_t i = 0; i < labels.size() && i < N; ++i) slots[i] = std::string(labels[i]);
    return std::span<const std::string>(slots).first(std::min(labels.size(), N));
}

// Opens the window and the box's panel.
void OpenMenuBox(ProgramState& ps, const MenuBox& box);
// One run of the menu from item start; the result is left in
// ps.MenuChoice and ps.MenuOk. A menu that cannot run (its panel not
// open) reads as left, MenuOk 0, so no caller acts on a stale choice or
// waits on a menu that is not there.
void RunMenuBox(ProgramState& ps, const MenuBox& box, std::int16_t start,
                std::span<const std::string> items);
// Runs the menu from its Help item until it is left or an item other
// than Help and Boss Key is chosen: those two are served and the menu
// runs again. The result is in ps.MenuChoice and ps.MenuOk.
void ChooseFromMenuBox(ProgramState& ps, const MenuBox& box, std::span<const std::string> items);
// Closes the panel, then the window.
void CloseMenuBox(ProgramState& ps, const MenuBox& box);
// Closes the menu and the record form under it.
void CloseMenuBoxAndForm(ProgramState& ps, const MenuBox& box);

}  // namespace vocatrek
