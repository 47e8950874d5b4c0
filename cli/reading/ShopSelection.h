#pragma once
// The shops a print is for, as the reading commands choose them: every
// shop of the state files chosen (export's --state, none: every state
// file present) in the order of the state list and the file; with a
// follow-up rule, only the shops due (due's rule and order,
// store/search/FollowUps.h); with a text, only the shops that hold it
// (find's rule, store/search/ShopMatch.h). A shop marked deleted is
// never chosen.
//
// The shops chosen are kept in memory with their records, as they are
// recorded as sent afterwards: some two hundred bytes a shop.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/reading/StateFiles.h"
#include "store/history/CalendarDate.h"
#include "store/records/JobShopRecord.h"
#include "store/search/LastContacts.h"

namespace vocatrek::cli {

struct ShopChoice {
    std::vector<std::string> states;  // codes; empty: every state file present
    std::optional<int> dueDays;       // the shops due after more than these days
    std::optional<std::string> text;  // code page 437: the shops that hold it
};

struct ChosenShop {
    int stateRow = 0;         // of kStateTable
    std::int32_t number = 0;  // its record's, from 1
    RecordBytes bytes{};
};

// A file that cannot be read is named on err by the reader and passed
// over (reader.passedOver()). contacts: the history's, which the due rule
// counts beside Last Sent as `due` does (none: Last Sent alone).
std::vector<ChosenShop> ChooseShops(StateFileReader& reader, const ShopChoice& choice, const CalendarDate& today,
                                    const LastContacts* contacts);

}  // namespace vocatrek::cli
