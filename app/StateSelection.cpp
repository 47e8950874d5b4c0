/*
 * Lets the user pick a state and then what to do with it. OpenStateList fills the labels and puts
 * up the list, ChooseState turns a choice into the state's file name and opens the menu, and
 * StateMenu acts on that menu. The steps return the EntryPoint to run next and share MenuChoice,
 * MenuOk, MenuItems and StateFile through ProgramState. Backing out of the menu leads to
 * ChooseState again, which needs the list still open.
 */
#include "app/StateSelection.h"

#include <span>

#include "app/BossKey.h"
#include "app/MenuBox.h"
#include "app/ShowHelp.h"
#include "platform/KeyCodes.h"
#include "store/JobShopRecord.h"
#include "tui/Panels.h"
#include "tui/PopupMenu.h"
#include "tui/Services.h"
#include "tui/WindowStack.h"

namespace vocatrek {
namespace {

constexpr std::int16_t kStateListPanel = 2;
// The list always opens on "  Massachusetts ", the menu on "  Help".
constexpr std::int16_t kStateListStart = 21;
// "/" leaves the list for a find in every state.
constexpr KeyCode kFindKeys[] = {KeyForCharacter('/')};

enum StateMenuItem : std::int16_t {
    kPrintEntireState, kViewShops, kReturnToStates, kHelp, kBossKey, kQuit,
};
constexpr MenuBox kStateMenu = {3, 9, 8, "", kHelp, kBossKey, HelpText::StateMenuHelp};
constexpr std::string_view kStateMenuLabels[] = {
    "  Print Entire State", "  View/Edit/Add Shops", "  Return to Prev. Menu",
    "  Help",               "  Boss Key",            "  Quit Vocatrek",
};

}  // namespace

void CloseStateList(Toolkit& tk) {
    ClosePanel(tk, kStateListPanel);
    CloseWindow(tk);
}

std::string StateLabel(const StateRow& row) { return "  " + FitToWidth(row.name, 14); }

EntryPoint OpenStateList(ProgramState& ps) {
    // Labels are stored from element 1 on, and ChooseState skips element 0 with subspan(1). Choice
    // 0 therefore shows StateLabels[1] and selects kStateTable[0].
    for (int row = 0; row < kStateCount; ++row)
        ps.StateLabels[row + 1] = StateLabel(kStateTable[row]);
    OpenWindow(ps.tk, 6, 5, 15, 71, 0x00, 0, 2, 2);
    std::int16_t panel = kStateListPanel;
    OpenPanel(ps.tk, 5, 6, 75, 20, 1, 0x1F, "Select a State", ps.SaveAreas.panel2, panel);
    return EntryPoint::ChooseState;
}

EntryPoint ChooseState(ProgramState& ps) {
    Toolkit& tk = ps.tk;
    SetPanelAttr(tk, kStateListPanel, 0x17);
    std::int16_t panel = kStateListPanel;
    std::int16_t start = kStateListStart;
    KeyCode exitKey = 0;
    PopupMenu(tk, panel, start, 17, kStateCount, 0x17,
              std::span<const std::string>(ps.StateLabels).subspan(1), ps.MenuChoice, ps.MenuOk,
              kFindKeys, exitKey);
    // Tested before MenuOk, so that the find key is not taken for a cancelled list. The list stays
    // open on this path.
    if (exitKey != 0) return EntryPoint::FindInAllStates;
    if (ps.MenuOk == 0) {
        CloseStateList(tk);
        return EntryPoint::QuitProgram;
    }
    ps.StateFile = std::string(kStateTable[ps.MenuChoice].file);

    SetMenuItems(ps.MenuItems, kStateMenuLabels);
    HideMouse(tk);
    OpenMenuBox(ps, kStateMenu);
    return EntryPoint::StateMenu;
}

EntryPoint StateMenu(ProgramState& ps) {
    Toolkit& tk = ps.tk;
    // ChooseState stored these items; they must still be in place when PrintEntireState returns to
    // this menu.
    ChooseFromMenuBox(ps, kStateMenu,
                      std::span<const std::string>(ps.MenuItems).first(std::size(kStateMenuLabels)));
    if (ps.MenuOk == 0 || ps.MenuChoice == kReturnToStates) {
        CloseMenuBox(ps, kStateMenu);
        return EntryPoint::ChooseState;
    }
    switch (ps.MenuChoice) {
        case kPrintEntireState:
            return EntryPoint::PrintEntireState;
        case kViewShops:
            // The viewer opens a panel 2 of its own with the same save area, so the list's panel
            // has to be closed before it.
            CloseStateList(tk);
            CloseMenuBox(ps, kStateMenu);
            ps.CurrentRecord = 1;
            return EntryPoint::OpenViewer;
        default:  // Quit
            ResetPanels(tk);
            return EntryPoint::QuitProgram;
    }
}

}  // namespace vocatrek
