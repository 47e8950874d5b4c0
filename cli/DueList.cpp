#include "cli/DueList.h"

#include <algorithm>

#include "cli/StateFiles.h"

namespace vocatrek::cli {

namespace {

int Rank(LastSent::Kind kind) {
    switch (kind) {
        case LastSent::Kind::Never: return 0;
        case LastSent::Kind::NotADate: return 1;
        case LastSent::Kind::Date: return 2;
    }
    return 2;
}

}  // namespace

std::vector<DueShop> ListDue(const std::vector<StateRecords>& states, const CalendarDate& today, int days) {
    const long todayNumber = DaysFromEpoch(today);
    std::vector<DueShop> due;
    for (const StateRecords& state : states) {
        for (std::size_t n = 0; n < state.records->size(); ++n) {
            const RecordBytes& record = (*state.records)[n];
            if (MarkedDeleted(record)) continue;
            DueShop shop{.state = state.state, .recordNumber = static_cast<int>(n) + 1,
                         .record = &record,
                         .sent = ReadLastSent(record), .daysAgo = 0};
            if (shop.sent.kind == LastSent::Kind::Date) {
                shop.daysAgo = todayNumber - DaysFromEpoch(shop.sent.date);
                if (shop.daysAgo <= days) continue;
            }
            due.push_back(shop);
        }
    }
    std::stable_sort(due.begin(), due.end(), [](const DueShop& a, const DueShop& b) {
        if (Rank(a.sent.kind) != Rank(b.sent.kind)) return Rank(a.sent.kind) < Rank(b.sent.kind);
        return a.daysAgo > b.daysAgo;
    });
    return due;
}

}  // namespace vocatrek::cli
