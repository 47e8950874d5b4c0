#include "app/screens/FindInAllStates.h"

#include <optional>
#include <vector>

#include "app/widgets/FindPrompt.h"
#include "app/widgets/Popups.h"
#include "store/StateTable.h"
#include "tui/Panels.h"
#include "tui/PopupMenu.h"
#include "tui/Services.h"
#include "tui/StatusMessage.h"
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

constexpr std::string_view kPassedOver = "Could not search ";
constexpr std::size_t kStatusMessageWidth = 50;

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

std::string FoundShopLabel(const FoundShop& shop) {
    const StateRow& state = kStateTable[static_cast<std::size_t>(shop.stateRow)];
    return "  " + std::string(state.code()) + "  " + FieldText(shop.bytes, Field::Name) + "  " +
           FieldText(shop.bytes, Field::City);
}

namespace {

// The list of the shops found over the state list, one line a shop: the
// index of the one chosen, none when the list is left; closed either way.
std::optional<std::int16_t> ChooseFoundShop(ProgramState& ps, const FoundShops& found) {
    std::vector<std::string> labels;
    labels.reserve(found.shops.size());
    for (const FoundShop& shop : found.shops) labels.push_back(FoundShopLabel(shop));

    HideMouse(ps.tk);
    PanelSpec list = kListPanel;
    const std::string title = ListTitle(found);
    list.title = title;
    const PopupGuard popup = OpenPopup(ps, list, PanelNumber::FoundShops);
    SetPanelAttr(ps.tk, popup.Number(), kTextAttr);
    return PopupMenu(ps.tk, popup.Number(),
                     {.items = labels, .columnWidth = kColumnWidth, .barAttr = kTextAttr})
        .Chosen();
}

}  // namespace

EntryPoint FindInAllStates(ProgramState& ps) {
    Toolkit& tk = ps.tk;
    const std::string text = AskFindText(tk);
    if (text.empty()) return EntryPoint::ChooseState;
    const FoundShops found = FindShopsInAllStates(ps.io, text);
    if (!found.passedOver.empty()) StatusMessage(tk, PassedOverMessage(found.passedOver));
    if (found.shops.empty()) {
        SayNotFound(tk, text);
        return EntryPoint::ChooseState;
    }
    const std::optional<std::int16_t> choice = ChooseFoundShop(ps, found);
    if (!choice) return EntryPoint::ChooseState;

    const FoundShop& chosen = found.shops[static_cast<std::size_t>(*choice)];
    ps.stateList.reset();
    ps.StateFile = std::string(kStateTable[static_cast<std::size_t>(chosen.stateRow)].file);
    ps.CurrentRecord = LocateFoundShop(ps.io, chosen);
    ps.findText = text;
    return EntryPoint::OpenViewer;
}

}  // namespace vocatrek
