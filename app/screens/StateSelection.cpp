#include "app/screens/StateSelection.h"

#include <span>

#include "app/screens/BossKey.h"
#include "app/widgets/MenuBox.h"
#include "app/widgets/Popups.h"
#include "app/screens/ShowHelp.h"
#include "platform/KeyCodes.h"
#include "store/JobShopRecord.h"
#include "tui/Panels.h"
#include "tui/PopupMenu.h"
#include "tui/Services.h"
#include "tui/WindowStack.h"

namespace vocatrek {
namespace {

// The state list: rows 6..20, columns 5..75, an inside of 69 x 13 that
// holds the 52 labels in four columns of 17.
constexpr PanelSpec kStateListPanel{.top = 6, .left = 5, .bottom = 20, .right = 75, .frame = 1,
                                    .attr = 0x1F, .title = "Select a State"};
static_assert(FitsSaveArea(kStateListPanel, PanelNumber::StateList));
constexpr int kStateListTextAttr = 0x17;  // light grey on blue, also the bar
constexpr int kStateColumnWidth = 17;
// The list always opens on "  Massachusetts ", the menu on "  Help".
constexpr std::int16_t kStateListStart = 21;
// "/" leaves the list for a find in every state.
constexpr KeyCode kFindKeys[] = {KeyForCharacter('/')};

enum StateMenuItem : std::int16_t {
    kPrintEntireState, kViewShops, kReturnToStates, kHelp, kBossKey, kQuit,
};
constexpr MenuBox kStateMenu = {.panel = PanelNumber::StateMenu, .top = 9, .height = 8,
                                .title = "", .helpItem = kHelp, .bossKeyItem = kBossKey,
                                .help = HelpText::StateMenuHelp};
static_assert(FitsSaveArea(MenuBoxPanel(kStateMenu), kStateMenu.panel));
constexpr std::string_view kStateMenuLabels[] = {
    "  Print Entire State", "  View/Edit/Add Shops", "  Return to Prev. Menu",
    "  Help",               "  Boss Key",            "  Quit Vocatrek",
};

}  // namespace

void CloseStateList(Toolkit& tk) { ClosePopup(tk, PanelNumber::StateList); }

std::string StateLabel(const StateRow& row) { return "  " + FitToWidth(row.name, 14); }

EntryPoint OpenStateList(ProgramState& ps) {
    for (int row = 0; row < kStateCount; ++row)
        ps.StateLabels[row + 1] = StateLabel(kStateTable[row]);
    OpenPopup(ps, kStateListPanel, PanelNumber::StateList);
    return EntryPoint::ChooseState;
}

EntryPoint ChooseState(ProgramState& ps) {
    Toolkit& tk = ps.tk;
    std::int16_t panel = NumberOf(PanelNumber::StateList);
    SetPanelAttr(tk, panel, kStateListTextAttr);
    std::int16_t start = kStateListStart;
    KeyCode exitKey = 0;
    PopupMenu(tk, panel, start, kStateColumnWidth, kStateCount, kStateListTextAttr,
              std::span<const std::string>(ps.StateLabels).subspan(1), ps.MenuChoice, ps.MenuOk,
              kFindKeys, exitKey);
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
