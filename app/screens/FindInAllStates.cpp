#include "app/screens/FindInAllStates.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "app/widgets/ScreenColours.h"
#include "app/widgets/FindPrompt.h"
#include "app/widgets/FoundShopList.h"
#include "app/widgets/Popups.h"
#include "platform/KeyCodes.h"
#include "store/search/FindShops.h"
#include "store/records/StateTable.h"
#include "tui/controls/StatusMessage.h"
#include "tui/Toolkit.h"
#include "text/Words.h"

namespace vocatrek {

namespace {

// The list: rows 4..21, columns 8..73, over the state list, in its
// colours; an inside of 64 x 16, one line a shop. The title is set when
// it is opened.
constexpr PanelSpec kListPanel{.top = 4, .left = 8, .bottom = 21, .right = 73, .frame = 1,
                               .attr = kListFrameAttr};
static_assert(FitsSaveArea(kListPanel, PanelNumber::FoundShops));

std::string ListTitle(const FoundShops& found) {
    if (found.more) return "first " + std::to_string(kMaxFoundShops) + " matches";
    return Counted(found.shops.size(), "match", "matches");
}

constexpr std::string_view kPassedOver = "Could not search ";
constexpr std::size_t kStatusMessageWidth = 50;
constexpr std::string_view kSearchStopped = "Search stopped";

// A search this quick shows nothing and reads no key: what was typed
// ahead stays for the list.
constexpr std::int64_t kProgressAfterMs = 100;

// The search of every state as the screen shows it. From kProgressAfterMs
// on, the status row names the state being searched, and between blocks
// every key waiting is read: Esc stops the search, any other is dropped.
// The machine's pause of 0 looks at the keyboard without blocking and
// presents the row. Row 25 is put back when the search is over.
class SearchOnScreen {
public:
    explicit SearchOnScreen(Toolkit& tk) : tk_(tk), startMs_(tk.machine.Milliseconds()) {}

    bool GoOn(int row) {
        if (tk_.machine.Milliseconds() - startMs_ < kProgressAfterMs) return true;
        if (row != shownRow_) {
            notice_.Show(SearchProgressMessage(row));
            shownRow_ = row;
        }
        while (tk_.machine.Pause(0))
            if (tk_.machine.ReadKey() == kKeyEsc) return false;
        return true;
    }

private:
    Toolkit& tk_;
    StatusRowNotice notice_{tk_};
    std::int64_t startMs_;
    int shownRow_ = -1;
};

}  // namespace

std::string PassedOverMessage(const std::vector<int>& rows) {
    std::string text(kPassedOver);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const std::string name(kStateTable[static_cast<std::size_t>(rows[k])].file);
        const std::size_t left = rows.size() - k - 1;
        // The rest as a count, unless this name is the last or it still
        // leaves room for the count after it.
        const std::string more = " and " + std::to_string(left) + " more";
        const std::string next = (k == 0 ? "" : ", ") + name;
        if (text.size() + next.size() + (left > 0 ? more.size() : 0) > kStatusMessageWidth) {
            text += " and " + std::to_string(rows.size() - k) + " more";
            return text;
        }
        text += next;
    }
    return text;
}

std::string SearchProgressMessage(int row) {
    return "Searching " + std::string(kStateTable[static_cast<std::size_t>(row)].code()) + "... " +
           std::to_string(row) + " of " + std::to_string(kStateCount) + " states";
}

namespace {

// The list as a find shows it.
ShopListPage FoundPage(const FoundShops& found) {
    ShopListPage page{.title = ListTitle(found), .shops = found.shops, .labels = {}, .attrs = {}};
    for (const FoundShop& shop : found.shops) page.labels.push_back(FoundShopLabel(shop));
    return page;
}

}  // namespace

EntryPoint FindInAllStates(ProgramState& ps) {
    Toolkit& tk = ps.tk;
    const std::string text = AskFindText(tk);
    if (text.empty()) return EntryPoint::ChooseState;
    auto search = [&] {
        SearchOnScreen onScreen(tk);
        return FindShopsInAllStates(ps.io, text, kMaxFoundShops, [&onScreen](int row) { return onScreen.GoOn(row); });
    };
    const FoundShops found = search();
    if (found.stopped) {
        StatusMessage(tk, kSearchStopped);
        return EntryPoint::ChooseState;
    }
    if (!found.passedOver.empty()) StatusMessage(tk, PassedOverMessage(found.passedOver));
    if (found.shops.empty()) {
        SayNotFound(tk, text);
        return EntryPoint::ChooseState;
    }
    // Shops recorded as sent are looked for again: the list shows them as
    // the files now hold them (what a stopped search found, if stopped).
    const ShopListEnd end = RunShopList(
        ps, kListPanel, FoundPage(found), "shops found",
        [&] { return FindShopsInAllStates(ps.io, text, kEveryShop).shops; },
        [&]() -> std::optional<ShopListPage> {
            const FoundShops again = search();
            if (again.shops.empty()) return std::nullopt;
            return FoundPage(again);
        });
    switch (end.way) {
        case ShopListEnd::Way::Left: return EntryPoint::ChooseState;
        case ShopListEnd::Way::Quit: return EntryPoint::QuitProgram;
        case ShopListEnd::Way::Chosen: break;
    }
    ps.findText = text;
    return OpenViewerAtFoundShop(ps, end.shop);
}

}  // namespace vocatrek
