#pragma once
// The panels of the main program's screens: their numbers, the save area
// each number takes from WindowSaveAreas, and the pop-up every menu, list
// and help text runs in: a shadowed window with a panel on exactly the
// same rectangle.
//
// Screens that are never open at once share a number and so a save area;
// each screen checks, where its rectangles are given, that its panel fits
// the area (FitsSaveArea in a static_assert).

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <tuple>

#include "tui/drawing/Panels.h"
#include "tui/Toolkit.h"
#include "tui/drawing/WindowStack.h"

namespace vocatrek {

struct ProgramState;

enum class PanelNumber : std::int16_t {
    StateList = 2,
    ViewerFunctions = 2,
    StateMenu = 3,
    RecordMenu = 3,  // the edit, add, delete and print-entry menus, over the record form or viewer
    ContactMenu = 3,  // the methods and the save menu of a contact, over the viewer
    PrintStateMenu = 4,  // over the state menu, which holds 3
    ViewerOptions = 4,
    PrintListMenu = 4,   // over a list of shops, over the state list
    ConfirmMenu = 4,     // over the add menu, which holds 3
    FoundShops = 5,  // over the state list
    DueShops = 5,    // over the state list
    Help = 20,
    ShopHistory = 20,  // over the viewer
    MoreKeys = 20,     // over the viewer or the state list
    WorkSearch = 20,   // over the viewer or the state list
    BossKey = 20,  // with a save area of its own: the whole screen
};

constexpr std::int16_t NumberOf(PanelNumber panel) { return static_cast<std::int16_t>(panel); }

// Screen-save areas of the panels, one per panel number, each large
// enough for the largest panel opened under that number.
struct PanelSaveAreas {
    std::array<std::uint16_t, 1065> panel2{};   // state list 71x15, viewer functions 17x23
    std::array<std::uint16_t, 312> panel3{};    // state, add, edit, delete, print-entry menus; a contact's results 26x12
    std::array<std::uint16_t, 338> panel4{};    // print-state menu 26x10, print-list menu 26x13, viewer options 46x5
    std::array<std::uint16_t, 1332> panel5{};   // the shops found 66x18, the shops due 74x18
    std::array<std::uint16_t, 2000> panel20{};  // help panels 41x21, a shop's history, room for a whole screen
};

// Cells of the save area the panel number takes.
constexpr std::size_t SaveAreaCells(PanelNumber panel) {
    switch (NumberOf(panel)) {
        case 2: return std::tuple_size_v<decltype(PanelSaveAreas::panel2)>;
        case 3: return std::tuple_size_v<decltype(PanelSaveAreas::panel3)>;
        case 4: return std::tuple_size_v<decltype(PanelSaveAreas::panel4)>;
        case 5: return std::tuple_size_v<decltype(PanelSaveAreas::panel5)>;
        default: return std::tuple_size_v<decltype(PanelSaveAreas::panel20)>;
    }
}

constexpr bool FitsSaveArea(const PanelSpec& spec, PanelNumber panel) {
    return static_cast<std::size_t>(spec.Cells()) <= SaveAreaCells(panel);
}

std::span<std::uint16_t> SaveAreaOf(PanelSaveAreas& areas, PanelNumber panel);

// The shadow window of a pop-up: the panel's rectangle, nothing drawn of
// its own (the panel draws frame and inside), the shadow on the right.
constexpr WindowSpec ShadowWindowOf(const PanelSpec& spec) {
    return {.top = spec.top, .left = spec.left, .bottom = spec.bottom, .right = spec.right,
            .shadow = WindowShadow::Right};
}

// A pop-up open while the guard lives: the shadow window, then the panel
// in its number's save area; closed panel first, then window, by Close()
// or the destructor. A refused window or panel is not closed afterwards.
class PopupGuard {
public:
    PopupGuard(Toolkit& tk, PanelSaveAreas& areas, const PanelSpec& spec, PanelNumber panel);
    PopupGuard(PopupGuard&&) noexcept = default;
    PopupGuard(const PopupGuard&) = delete;
    PopupGuard& operator=(const PopupGuard&) = delete;
    PopupGuard& operator=(PopupGuard&&) = delete;
    // Left by an exception it closes nothing, as its window and panel.
    ~PopupGuard() {
        if (std::uncaught_exceptions() <= exceptions_) Close();
    }

    // The panel is open: a menu or list can run in it.
    bool IsOpen() const { return panel_.IsOpen(); }
    int Number() const { return panel_.Number(); }
    void Close() {
        panel_.Close();
        window_.Close();
    }
    // The quit path forgets every panel and closes only the top window.
    void Forget() {
        panel_.Forget();
        window_.Forget();
    }

private:
    WindowGuard window_;
    PanelGuard panel_;
    int exceptions_ = std::uncaught_exceptions();
};

// The pop-up of spec in the program's save area for its number.
PopupGuard OpenPopup(ProgramState& ps, const PanelSpec& spec, PanelNumber panel);

}  // namespace vocatrek
