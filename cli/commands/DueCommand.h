#pragma once
// `vocatrek due`: the shops to follow up.

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/reading/DueList.h"
#include "cli/reading/OrderedStateWork.h"

namespace vocatrek::cli {

struct DueOptions {
    // --days; none: the setting follow-up-days (its default when unset,
    // Settings.h), which the program's D offers too.
    std::optional<int> days;
    std::vector<std::string> states;
};

// today: the local date the days are counted to; options.days given, or
// the default of the setting. memoryShops: the shops
// kept in each part of memory before the temporary files take them
// (DueList.h; tests make it small).
int RunDue(FileIo& io, const DueOptions& options, const CalendarDate& today, std::ostream& out,
           std::ostream& err, const StateWorkShape& shape = {}, std::size_t memoryShops = DueList::kMemoryShops);

extern const Command kDueCommand;

}  // namespace vocatrek::cli
