#pragma once
// Whom to follow up: shops not marked deleted whose last résumé went out
// more than a number of days ago, or never.

#include <string>
#include <vector>

#include "cli/LastSent.h"
#include "store/JobShopRecord.h"

namespace vocatrek::cli {

struct DueShop {
    int state = 0;         // row of the state table
    int recordNumber = 0;  // from 1
    const RecordBytes* record = nullptr;  // in the caller's records
    LastSent sent;
    long daysAgo = 0;      // when sent.kind is Date
};

struct StateRecords {
    int state = 0;
    const std::vector<RecordBytes>* records = nullptr;
};

// Never sent first, then the dates that are not dates, then oldest first;
// ties in the order of the state list and the file.
std::vector<DueShop> ListDue(const std::vector<StateRecords>& states, const CalendarDate& today, int days);

}  // namespace vocatrek::cli
