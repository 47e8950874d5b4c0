#pragma once
// `vocatrek log`: the work-search log, the contacts of a range of days.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/Commands.h"

namespace vocatrek::cli {

enum class LogFormat { Text, Csv };

struct LogOptions {
    std::optional<CalendarDate> from, to;  // none: the last 7 days, today the last
    std::vector<std::string> states;
    LogFormat format = LogFormat::Text;
    bool print = false;  // the text to the program's printer, not standard output
};

// today: the local date the default range ends on. getenv: where the
// printer of --print is found (PrinterPort.h).
int RunLog(FileIo& io, const LogOptions& options, const CalendarDate& today, const EnvironmentLookup& getenv,
           std::ostream& out, std::ostream& err);

extern const Command kLogCommand;

}  // namespace vocatrek::cli
