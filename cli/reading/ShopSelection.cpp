#include "cli/reading/ShopSelection.h"

#include <algorithm>

#include "store/records/StateTable.h"
#include "store/search/FollowUps.h"
#include "store/search/ShopMatch.h"

namespace vocatrek::cli {

namespace {

struct DueChosen {
    ChosenShop shop;
    FollowUp due;
};

}  // namespace

std::vector<ChosenShop> ChooseShops(StateFileReader& reader, const ShopChoice& choice, const CalendarDate& today,
                                    const LastContacts* contacts) {
    const std::optional<ShopSearch> search =
        choice.text ? std::optional<ShopSearch>(std::in_place, *choice.text) : std::nullopt;
    const std::optional<FollowUpRule> rule =
        choice.dueDays ? std::optional<FollowUpRule>(std::in_place, today, *choice.dueDays, contacts) : std::nullopt;
    std::vector<DueChosen> chosen;
    for (const int row : SelectedStates(choice.states)) {
        const std::string file(kStateTable[static_cast<std::size_t>(row)].file);
        reader.Walk(file, [&](std::int32_t first, std::span<const RecordBytes> records) {
            for (std::size_t r = 0; r < records.size(); ++r) {
                const RecordBytes& record = records[r];
                if (MarkedDeleted(record) || (search && !search->Matches(record))) continue;
                FollowUp due;
                if (rule) {
                    const std::optional<FollowUp> followUp = rule->Due(kStateTable[static_cast<std::size_t>(row)].code(), record);
                    if (!followUp) continue;
                    due = *followUp;
                }
                chosen.push_back({{row, first + static_cast<std::int32_t>(r), record}, due});
            }
        });
    }
    // Met in the state list's and the files' order, which breaks the ties
    // of the due order as due breaks them.
    if (rule)
        std::stable_sort(chosen.begin(), chosen.end(),
                         [](const DueChosen& a, const DueChosen& b) { return DueBefore(a.due, b.due); });
    std::vector<ChosenShop> shops;
    shops.reserve(chosen.size());
    for (const DueChosen& c : chosen) shops.push_back(c.shop);
    return shops;
}

}  // namespace vocatrek::cli
