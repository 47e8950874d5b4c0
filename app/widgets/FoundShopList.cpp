#include "app/widgets/FoundShopList.h"

#include "app/widgets/ScreenColours.h"
#include "app/printing/PrintListedShops.h"
#include "app/widgets/Popups.h"
#include "platform/KeyCodes.h"
#include "store/records/StateTable.h"
#include "tui/controls/PopupMenu.h"
#include "tui/Services.h"

namespace vocatrek {

namespace {

// P prints the list, in either case.
constexpr KeyCode kPrintKeys[] = {KeyForCharacter('P'), KeyForCharacter('p')};

const StateRow& StateOf(const FoundShop& shop) { return kStateTable[static_cast<std::size_t>(shop.stateRow)]; }

}  // namespace

// Name and city go in with their padding, so the columns line up: the city starts 34 characters
// after the name.
std::string FoundShopLabel(const FoundShop& shop) {
    return "  " + std::string(StateOf(shop).code()) + "  " + std::string(FieldBytes(shop.bytes, Field::Name)) +
           "  " + std::string(FieldBytes(shop.bytes, Field::City));
}

ShopListEnd RunShopList(ProgramState& ps, const PanelSpec& panel, ShopListPage page, std::string_view printJob,
                        const EveryListedShop& every, const ShopListAgain& again) {
    std::int16_t start = 0;
    for (;;) {
        HideMouse(ps.tk);
        PanelSpec list = panel;
        list.title = page.title;
        const PopupGuard popup = OpenPopup(ps, list, PanelNumber::FoundShops);
        SetPanelAttr(ps.tk, popup.Number(), kListTextAttr);
        const MenuOutcome menu = PopupMenu(ps.tk, popup.Number(),
                                           {.items = page.labels, .columnWidth = list.Width() - 2,
                                            .barAttr = kListTextAttr, .start = start, .exitKeys = kPrintKeys,
                                            .itemAttrs = page.attrs});
        switch (menu.ending) {
            case MenuEnding::Chosen:
                return {.way = ShopListEnd::Way::Chosen, .shop = page.shops[static_cast<std::size_t>(menu.item)]};
            case MenuEnding::Left:
            case MenuEnding::Refused:
                return {.way = ShopListEnd::Way::Left, .shop = {}};
            case MenuEnding::ExitKey:
                break;
        }
        start = menu.item;
        switch (PrintListedShops(ps, every, printJob)) {
            case ListPrintEnd::Quit: return {.way = ShopListEnd::Way::Quit, .shop = {}};
            case ListPrintEnd::Back: continue;
            case ListPrintEnd::Recorded: break;
        }
        std::optional<ShopListPage> now = again();
        if (!now) return {.way = ShopListEnd::Way::Left, .shop = {}};
        page = std::move(*now);
        start = 0;
    }
}

EntryPoint OpenViewerAtFoundShop(ProgramState& ps, const FoundShop& shop) {
    ps.stateList.reset();
    ps.StateFile = std::string(StateOf(shop).file);
    // Must be set before OpenViewer runs, which keeps CurrentRecord unless it exceeds RecordCount.
    ps.CurrentRecord = LocateFoundShop(ps.io, shop);
    return EntryPoint::OpenViewer;
}

}  // namespace vocatrek
