#include "app/screens/FindInAllStates.h"

#include <span>
#include <vector>

#include "app/widgets/FindPrompt.h"
#include "app/widgets/Popups.h"
#include "app/screens/StateSelection.h"
#include "store/StateTable.h"
#include "tui/Panels.h"
#include "tui/PopupMenu.h"
#include "tui/Services.h"
#include "tui/WindowStack.h"

namespace vocatrek {

namespace {

// The list: rows 4..21, columns 8..73, over the state list, in its
// colours; an inside of 64 x 16, one line a shop. The title is set when
// it is opened.
constexpr PanelSpec kListPanel{.top = 4, .left = 8, .bottom = 21, .right = 73, .frame = 1,
                               .attr = 0x1F};
static_assert(FitsSaveArea(kListPanel, PanelNumber::FoundShops));
constexpr int kColumnWidth = kListPanel.Width() - 2;  // the whole inside
constexpr int kTextAttr = 0x17;

std::string FieldText(const RecordBytes& bytes, Field field) {
    return std::string(FieldBytes(bytes, field));
}

std::string ListTitle(const FoundShops& found) {
    if (found.more) return "first " + std::to_string(kMaxFoundShops) + " matches";
    if (found.shops.size() == 1) return "1 match";
    return std::to_string(found.shops.size()) + " matches";
}

}  // namespace

std::string FoundShopLabel(const FoundShop& shop) {
    const StateRow& state = kStateTable[static_cast<std::size_t>(shop.stateRow)];
    return "  " + std::string(state.code()) + "  " + FieldText(shop.bytes, Field::Name) + "  " +
           FieldText(shop.bytes, Field::City);
}

EntryPoint FindInAllStates(ProgramState& ps) {
    Toolkit& tk = ps.tk;
    const std::string text = AskFindText(tk);
    if (text.empty()) return EntryPoint::ChooseState;
    const FoundShops found = FindShopsInAllStates(ps.io, text);
    if (found.shops.empty()) {
        SayNotFound(tk, text);
        return EntryPoint::ChooseState;
    }

    std::vector<std::string> labels;
    labels.reserve(found.shops.size());
    for (const FoundShop& shop : found.shops) labels.push_back(FoundShopLabel(shop));

    HideMouse(tk);
    PanelSpec list = kListPanel;
    const std::string title = ListTitle(found);
    list.title = title;
    std::int16_t panel = OpenPopup(ps, list, PanelNumber::FoundShops);
    SetPanelAttr(tk, NumberOf(PanelNumber::FoundShops), kTextAttr);
    std::int16_t start = 0;
    PopupMenu(tk, panel, start, kColumnWidth, static_cast<int>(labels.size()), kTextAttr, labels,
              ps.MenuChoice, ps.MenuOk);
    if (panel == -1) ps.MenuOk = 0;
    ClosePopup(tk, PanelNumber::FoundShops);
    if (ps.MenuOk == 0) return EntryPoint::ChooseState;

    const FoundShop& chosen = found.shops[static_cast<std::size_t>(ps.MenuChoice)];
    CloseStateList(tk);
    ps.StateFile = std::string(kStateTable[static_cast<std::size_t>(chosen.stateRow)].file);
    ps.CurrentRecord = LocateFoundShop(ps.io, chosen);
    ps.FindText = text;
    return EntryPoint::OpenViewer;
}

}  // namespace vocatrek
