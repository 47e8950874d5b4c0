#pragma once
// The small one-column menus of the state menu, edit, add, delete and the
// two print menus: a shadow window at columns 28..53 with a panel on it,
// light red double frame on light grey, and the pop-up menu run inside it.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "app/widgets/ScreenColours.h"
#include "app/screens/HelpTexts.h"
#include "app/widgets/Popups.h"
#include "tui/drawing/Panels.h"

namespace vocatrek {

struct ProgramState;

struct MenuBox {
    PanelNumber panel = PanelNumber::RecordMenu;
    int top = 0;
    int height = 0;  // frame rows included
    std::string_view title = {};
    std::span<const std::string_view> items = {};  // the labels, item 0 first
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
            .frame = 2, .attr = kMenuFrameAttr, .title = box.title};
}

// The box on the screen while the returned guard lives.
[[nodiscard]] PopupGuard OpenMenuBox(ProgramState& ps, const MenuBox& box);
// One run of the menu from item start: the item chosen, or none when the
// menu was left. A menu that cannot run (its panel not open) reads as
// left, so no caller acts on a choice nobody made or waits on a menu that
// is not there.
std::optional<std::int16_t> RunMenuBox(ProgramState& ps, const MenuBox& box, std::int16_t start);
// Runs the menu from its Help item until it is left or an item other
// than Help and Boss Key is chosen: those two are served and the menu
// runs again. The item chosen, or none when the menu was left.
std::optional<std::int16_t> ChooseFromMenuBox(ProgramState& ps, const MenuBox& box);

}  // namespace vocatrek
