#pragma once
// `vocatrek log`: the work-search log, the contacts of a range of days,
// as pages, CSV or a spreadsheet, or one line per claim week.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/Commands.h"

namespace vocatrek::cli {

enum class LogFormat { Text, Csv, Xlsx };

struct LogOptions {
    std::optional<CalendarDate> from, to;  // none: the last 7 days (12 claim weeks with weeks), today the last
    std::vector<std::string> states;
    LogFormat format = LogFormat::Text;
    bool print = false;  // the text to the program's printer, not standard output
    std::string outputFile = {};  // Xlsx: the spreadsheet written (never standard output)
    bool weeks = false;  // one line per claim week instead
    std::optional<int> minimum = {};  // employer contacts a week; none: the claim's setting
};

// today: the local date the default range ends on. getenv: where the
// printer of --print is found (PrinterPort.h).
int RunLog(FileIo& io, const LogOptions& options, const CalendarDate& today, const EnvironmentLookup& getenv,
           std::ostream& out, std::ostream& err);

extern const Command kLogCommand;

}  // namespace vocatrek::cli
