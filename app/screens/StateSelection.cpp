#include "app/screens/StateSelection.h"

#include <optional>
#include <string>
#include <vector>

#include "app/widgets/ScreenColours.h"
#include "app/screens/MoreKeys.h"
#include "app/screens/WorkSearchWindow.h"
#include "app/widgets/MenuBox.h"
#include "app/widgets/Popups.h"
#include "platform/KeyCodes.h"
#include "store/records/JobShopRecord.h"
#include "tui/drawing/Panels.h"
#include "tui/controls/PopupMenu.h"
#include "tui/Services.h"
#include "tui/controls/StatusMessage.h"
#include "tui/drawing/WindowStack.h"

namespace vocatrek {
namespace {

// The state list: rows 6..20, columns 5..75, an inside of 69 x 13 that
// holds the 52 labels in four columns of 17.
constexpr PanelSpec kStateListPanel{.top = 6, .left = 5, .bottom = 20, .right = 75, .frame = 1,
                                    .attr = kListFrameAttr, .title = "Select a State"};
static_assert(FitsSaveArea(kStateListPanel, PanelNumber::StateList));
constexpr int kStateColumnWidth = 17;
// The list always opens on "  Massachusetts ", the menu on "  Help".
constexpr std::int16_t kStateListStart = 21;
// "/" leaves the list for a find in every state, D for the shops due, "?"
// shows the keys beyond the help texts.
constexpr KeyCode kExitKeys[] = {KeyForCharacter('/'), KeyForCharacter('D'), KeyForCharacter('d'),
                                 KeyForCharacter('?'), KeyForCharacter('W'), KeyForCharacter('w')};

enum StateMenuItem : std::int16_t {
    kPrintEntireState, kViewShops, kReturnToStates, kHelp, kBossKey, kQuit,
};
constexpr std::string_view kStateMenuLabels[] = {
    "  Print Entire State", "  View/Edit/Add Shops", "  Return to Prev. Menu",
    "  Help",               "  Boss Key",            "  Quit Vocatrek",
};
constexpr MenuBox kStateMenu = {.panel = PanelNumber::StateMenu, .top = 9, .height = 8,
                                .title = "", .items = kStateMenuLabels, .helpItem = kHelp,
                                .bossKeyItem = kBossKey, .help = HelpText::StateMenuHelp};
static_assert(FitsSaveArea(MenuBoxPanel(kStateMenu), kStateMenu.panel));

// The 52 items of the state list, in the order of the state table.
std::vector<std::string> StateListItems() {
    std::vector<std::string> items;
    items.reserve(kStateCount);
    for (const StateRow& row : kStateTable) items.push_back(StateLabel(row));
    return items;
}

}  // namespace

std::string NewDataNotice() {
    // The three ways to fill it that work from here: a state's viewer
    // adds with Ins (Return on a state, then View/Edit/Add Shops), and two
    // commands.
    return "No shops yet: Return, View/Edit/Add Shops, Ins; vocatrek import; vocatrek demo";
}

std::string StateLabel(const StateRow& row) { return "  " + FitToWidth(row.name, 14); }

EntryPoint OpenStateList(ProgramState& ps) {
    ps.stateList.emplace(OpenPopup(ps, kStateListPanel, PanelNumber::StateList));
    if (!ps.newDataDirectory.empty()) {
        ShowStatusNote(ps.tk, NewDataNotice());
        ps.newDataDirectory.clear();
    }
    return EntryPoint::ChooseState;
}

EntryPoint ChooseState(ProgramState& ps) {
    Toolkit& tk = ps.tk;
    const int panel = NumberOf(PanelNumber::StateList);
    SetPanelAttr(tk, panel, kListTextAttr);
    const std::vector<std::string> items = StateListItems();
    const MenuOutcome menu =
        PopupMenu(tk, panel, {.items = items, .columnWidth = kStateColumnWidth,
                              .barAttr = kListTextAttr, .start = kStateListStart,
                              .exitKeys = kExitKeys});
    if (menu.ending == MenuEnding::ExitKey) {
        switch (CharacterOf(menu.exitKey)) {
            case '/': return EntryPoint::FindInAllStates;
            case '?': ShowMoreKeys(ps, KeysFrom::StateList); return EntryPoint::ChooseState;
            case 'W':
            case 'w': ShowWorkSearch(ps); return EntryPoint::ChooseState;
            default: return EntryPoint::ShopsDue;
        }
    }
    const std::optional<std::int16_t> state = menu.Chosen();
    if (!state) {
        ps.stateList.reset();
        return EntryPoint::QuitProgram;
    }
    ps.StateFile = std::string(kStateTable[static_cast<std::size_t>(*state)].file);

    HideMouse(tk);
    ps.stateMenu.emplace(OpenMenuBox(ps, kStateMenu));
    return EntryPoint::StateMenu;
}

EntryPoint StateMenu(ProgramState& ps) {
    const std::optional<std::int16_t> item = ChooseFromMenuBox(ps, kStateMenu);
    if (!item || *item == kReturnToStates) {
        ps.stateMenu.reset();
        return EntryPoint::ChooseState;
    }
    switch (*item) {
        case kPrintEntireState:
            return EntryPoint::PrintEntireState;
        case kViewShops:
            // Closed as the desktop alone is left: the state list's panel
            // and the top window, then the state menu's panel and the last
            // window.
            ps.stateList.reset();
            ps.stateMenu.reset();
            ps.CurrentRecord = 1;
            return EntryPoint::OpenViewer;
        default:  // Quit
            ResetPanels(ps.tk);
            return EntryPoint::QuitProgram;
    }
}

}  // namespace vocatrek
