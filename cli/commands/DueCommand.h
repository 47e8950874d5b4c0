#pragma once
// `vocatrek due`: the shops to follow up.

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/reading/OrderedStateWork.h"

namespace vocatrek::cli {

struct DueOptions {
    int days = 14;
    std::vector<std::string> states;
};

// today: the local date the days are counted to.
int RunDue(FileIo& io, const DueOptions& options, const CalendarDate& today, std::ostream& out,
           std::ostream& err, const StateWorkShape& shape = {});

extern const Command kDueCommand;

}  // namespace vocatrek::cli
