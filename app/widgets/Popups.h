#pragma once
// The panels of the main program's screens: their numbers, the save area
// each number takes from WindowSaveAreas, and the pop-up every menu, list
// and help text runs in: a shadowed window with a panel on exactly the
// same rectangle.
//
// Screens that are never open at once share a number and so a save area;
// each screen checks, where its rectangles are given, that its panel fits
// the area (FitsSaveArea in a static_assert).

#include <cstddef>
#include <cstdint>
#include <span>
#include <tuple>

#include "app/ProgramState.h"
#include "tui/Panels.h"
#include "tui/WindowStack.h"

namespace vocatrek {

enum class PanelNumber : std::int16_t {
    StateList = 2,
    ViewerFunctions = 2,
    StateMenu = 3,
    RecordMenu = 3,  // the edit, add, delete and print-entry menus, over the record form or viewer
    PrintStateMenu = 4,  // over the state menu, which holds 3
    ViewerOptions = 4,
    FoundShops = 5,  // over the state list
    Help = 20,
    BossKey = 20,  // with a save area of its own: the whole screen
};

constexpr std::int16_t NumberOf(PanelNumber panel) { return static_cast<std::int16_t>(panel); }

// Cells of the save area the panel number takes.
constexpr std::size_t SaveAreaCells(PanelNumber panel) {
    switch (NumberOf(panel)) {
        case 2: return std::tuple_size_v<decltype(WindowSaveAreas::panel2)>;
        case 3: return std::tuple_size_v<decltype(WindowSaveAreas::panel3)>;
        case 4: return std::tuple_size_v<decltype(WindowSaveAreas::panel4)>;
        case 5: return std::tuple_size_v<decltype(WindowSaveAreas::panel5)>;
        default: return std::tuple_size_v<decltype(WindowSaveAreas::panel20)>;
    }
}

constexpr bool FitsSaveArea(const PanelSpec& spec, PanelNumber panel) {
    return static_cast<std::size_t>(spec.Cells()) <= SaveAreaCells(panel);
}

std::span<std::uint16_t> SaveAreaOf(WindowSaveAreas& areas, PanelNumber panel);

// The shadow window of a pop-up: the panel's rectangle, nothing drawn of
// its own (the panel draws frame and inside), the shadow on the right.
constexpr WindowSpec ShadowWindowOf(const PanelSpec& spec) {
    return {.top = spec.top, .left = spec.left, .bottom = spec.bottom, .right = spec.right,
            .shadow = WindowShadow::Right};
}

// Opens the shadow window, then the panel in its number's save area.
// Returns the number OpenPanel leaves: -1 when the panel was refused.
std::int16_t OpenPopup(ProgramState& ps, const PanelSpec& spec, PanelNumber panel);
// Closes the panel, then the window.
void ClosePopup(Toolkit& tk, PanelNumber panel);

}  // namespace vocatrek
