#pragma once
// `vocatrek due`: the shops to follow up.

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/reading/DueList.h"
#include "cli/reading/OrderedStateWork.h"

namespace vocatrek::cli {

struct DueOptions {
    int days = 14;
    std::vector<std::string> states;
};

// today: the local date the days are counted to. memoryShops: the shops
// kept in each part of memory before the temporary files take them
// (DueList.h; tests make it small).
int RunDue(FileIo& io, const DueOptions& options, const CalendarDate& today, std::ostream& out,
           std::ostream& err, const StateWorkShape& shape = {}, std::size_t memoryShops = DueList::kMemoryShops);

extern const Command kDueCommand;

}  // namespace vocatrek::cli
