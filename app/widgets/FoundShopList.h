#pragma once
// The pop-up list of shops over the state list, one line a shop, that the
// find in every state and the shops due share: Return (or a click) opens
// the viewer at the one chosen, found again by its bytes; Esc goes back;
// P prints every shop of the list's rule (not only those the list holds)
// and, once they were recorded as sent, shows the list again as the
// state files now are.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/EntryPoint.h"
#include "app/ProgramState.h"
#include "app/printing/PrintListedShops.h"
#include "store/search/FindShops.h"
#include "tui/drawing/Panels.h"

namespace vocatrek {

// The line a found shop has in the list: two spaces, the state code, two
// spaces, the name at its full 32, two spaces, the city at its full 22.
std::string FoundShopLabel(const FoundShop& shop);

// What a list shows.
struct ShopListPage {
    std::string title;
    std::vector<FoundShop> shops;     // 1 to 255 (what a pop-up list holds)
    std::vector<std::string> labels;  // one a shop
    std::vector<int> attrs;           // the colour of each line; empty: all in the list's
};

// The list again as the files are now, after its shops were recorded as
// sent; none when no shop is left to list.
using ShopListAgain = std::function<std::optional<ShopListPage>()>;

struct ShopListEnd {
    enum class Way { Chosen, Left, Quit };
    Way way = Way::Left;
    FoundShop shop;  // Chosen
};

// Runs the list on the rectangle of panel (its colours and frame; the
// title is the page's), the first line highlighted, until a shop is
// chosen, the list is left, or the print menu asked for the quit path;
// the list is closed when this returns. printJob names what P prints;
// every gives what it prints.
ShopListEnd RunShopList(ProgramState& ps, const PanelSpec& panel, ShopListPage page, std::string_view printJob,
                        const EveryListedShop& every, const ShopListAgain& again);

// The state list closed, StateFile and CurrentRecord set to where the shop
// is now (another copy may have re-sorted its file since it was found):
// the program goes on to OpenViewer.
EntryPoint OpenViewerAtFoundShop(ProgramState& ps, const FoundShop& shop);

}  // namespace vocatrek
