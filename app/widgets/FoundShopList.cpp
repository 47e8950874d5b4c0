#include "app/widgets/FoundShopList.h"

#include "app/widgets/Popups.h"
#include "store/StateTable.h"
#include "tui/Panels.h"
#include "tui/PopupMenu.h"
#include "tui/Services.h"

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

const StateRow& StateOf(const FoundShop& shop) { return kStateTable[static_cast<std::size_t>(shop.stateRow)]; }

}  // namespace

std::string FoundShopLabel(const FoundShop& shop) {
    return "  " + std::string(StateOf(shop).code()) + "  " + std::string(FieldBytes(shop.bytes, Field::Name)) +
           "  " + std::string(FieldBytes(shop.bytes, Field::City));
}

std::optional<std::int16_t> ChooseFoundShop(ProgramState& ps, const std::vector<FoundShop>& shops,
                                            std::string_view title) {
    std::vector<std::string> labels;
    labels.reserve(shops.size());
    for (const FoundShop& shop : shops) labels.push_back(FoundShopLabel(shop));

    HideMouse(ps.tk);
    PanelSpec list = kListPanel;
    list.title = title;
    const PopupGuard popup = OpenPopup(ps, list, PanelNumber::FoundShops);
    SetPanelAttr(ps.tk, popup.Number(), kTextAttr);
    return PopupMenu(ps.tk, popup.Number(),
                     {.items = labels, .columnWidth = kColumnWidth, .barAttr = kTextAttr})
        .Chosen();
}

EntryPoint OpenViewerAtFoundShop(ProgramState& ps, const FoundShop& shop) {
    ps.stateList.reset();
    ps.StateFile = std::string(StateOf(shop).file);
    ps.CurrentRecord = LocateFoundShop(ps.io, shop);
    return EntryPoint::OpenViewer;
}

}  // namespace vocatrek
