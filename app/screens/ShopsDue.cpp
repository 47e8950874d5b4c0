#include "app/screens/ShopsDue.h"

#include <vector>

#include "app/widgets/ScreenColours.h"
#include "app/screens/FindInAllStates.h"
#include "app/widgets/FindPrompt.h"
#include "app/widgets/FoundShopList.h"
#include "app/widgets/Popups.h"
#include "app/widgets/RecordOnScreen.h"
#include "store/search/LastContacts.h"
#include "store/settings/SettingsFile.h"
#include "tui/controls/StatusMessage.h"
#include "text/Words.h"

namespace vocatrek {

namespace {

// Rows 4..21, columns 4..77, over the state list in the colours of the
// find's list: an inside of 72 x 16, one line a shop.
constexpr PanelSpec kDuePanel{.top = 4, .left = 4, .bottom = 21, .right = 77, .frame = 1,
                              .attr = kListFrameAttr};
static_assert(FitsSaveArea(kDuePanel, PanelNumber::DueShops));
constexpr char kOverdueMark = '!';

constexpr std::string_view kQuestion = "Due after how many days: ";
constexpr int kDaysWidth = 4;
constexpr int kMostDays = 9999;
constexpr std::string_view kNotDays = "Days: a whole number from 0 to 9999";

std::string NoneDueMessage(int days) {
    return "No shop due: each was contacted within " + Counted(days, "day");
}

// The list as the files are now; none when no shop is due. A state file
// that could not be read is named first.
std::optional<ShopListPage> DuePage(ProgramState& ps, const FollowUpRule& rule) {
    const DueShops due = FindDueShops(ps.io, rule);
    if (!due.passedOver.empty()) StatusMessage(ps.tk, PassedOverMessage(due.passedOver));
    if (due.shops.empty()) return std::nullopt;
    ShopListPage page{.title = DueListTitle(due), .shops = {}, .labels = {}, .attrs = {}};
    for (const DueShop& shop : due.shops) {
        page.shops.push_back(shop.shop);
        page.labels.push_back(DueShopLabel(shop, rule));
        page.attrs.push_back(rule.LongOverdue(shop.due) ? kOverdueAttr : kListTextAttr);
    }
    return page;
}

// Every shop due, in the list's order, as the files are now.
std::vector<FoundShop> EveryDueShop(ProgramState& ps, const FollowUpRule& rule) {
    std::vector<FoundShop> shops;
    for (const DueShop& shop : FindDueShops(ps.io, rule, kEveryShop).shops) shops.push_back(shop.shop);
    return shops;
}

// The days asked for, from those last given (at first the setting's, as
// `vocatrek due` counts them); none when the prompt was left.
std::optional<int> AskDays(ProgramState& ps) {
    if (!ps.dueDays) ps.dueDays = SettingsInForce(ps.io, ps.getenv).followUpDays;
    for (;;) {
        const std::string offered = std::to_string(*ps.dueDays);
        const std::string typed = AskOnStatusRow(ps.tk, {.question = kQuestion, .width = kDaysWidth, .offered = offered});
        if (typed.empty()) return std::nullopt;
        if (const std::optional<int> days = DaysTyped(typed)) return days;
        StatusMessage(ps.tk, kNotDays);
    }
}

}  // namespace

std::optional<int> DaysTyped(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    // Cuts the blanks at both ends: "  30 " has its digits at 2..3 and becomes "30". A blank in
    // the middle fails the digit test below.
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    // Must come before stoi, which throws on text without digits and on numbers too large for int.
    // The length counts leading zeros, so "00030" is refused.
    if (text.size() > 4 || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    const int days = std::stoi(std::string(text));
    if (days > kMostDays) return std::nullopt;
    return days;
}

std::string DueShopLabel(const DueShop& shop, const FollowUpRule& rule) {
    std::string label = FoundShopLabel(shop.shop);
    if (rule.LongOverdue(shop.due)) label[0] = kOverdueMark;
    label += "  ";
    if (shop.due.kind == FollowUp::Kind::NeverSent) {
        label += "never";
    } else if (shop.due.contact != nullptr) {
        // Contacted later than its Last Sent: the day of that contact.
        label += ShortDate(shop.due.contact->date);
    } else {
        const RecordBytes& bytes = shop.shop.bytes;
        label += std::string(FieldBytes(bytes, Field::LastSent1)) + "/" + std::string(FieldBytes(bytes, Field::LastSent2)) +
                 "/" + std::string(FieldBytes(bytes, Field::LastSent3));
    }
    return label;
}

std::string DueListTitle(const DueShops& due) {
    const std::string all = Counted(due.total, "shop") + " due";
    if (due.shops.size() < due.total) return "first " + std::to_string(due.shops.size()) + " of " + all;
    return all;
}

EntryPoint ShopsDue(ProgramState& ps) {
    const std::optional<int> days = AskDays(ps);
    if (!days) return EntryPoint::ChooseState;
    ps.dueDays = *days;
    // The rule counts the history's contacts beside Last Sent, as `vocatrek
    // due` does.
    const LastContacts contacts(ps.io);
    const FollowUpRule rule(Today(ps.tk), *days, &contacts);
    std::optional<ShopListPage> page = DuePage(ps, rule);
    if (!page) {
        StatusMessage(ps.tk, NoneDueMessage(*days));
        return EntryPoint::ChooseState;
    }
    const ShopListEnd end = RunShopList(ps, kDuePanel, std::move(*page), "shops due", [&ps, &rule] { return EveryDueShop(ps, rule); },
                                        [&ps, &rule] { return DuePage(ps, rule); });
    switch (end.way) {
        case ShopListEnd::Way::Left: return EntryPoint::ChooseState;
        case ShopListEnd::Way::Quit: return EntryPoint::QuitProgram;
        case ShopListEnd::Way::Chosen: break;
    }
    return OpenViewerAtFoundShop(ps, end.shop);
}

}  // namespace vocatrek
