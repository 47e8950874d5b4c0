#pragma once
// `vocatrek export`: the shops as CSV, vCards, a folder of cards (kept in
// step) or a spreadsheet; the follow-ups and next steps as a calendar or
// a folder of calendar items (kept in step: cli/calendar/).

#include <ctime>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/reading/OrderedStateWork.h"
#include "cli/WaitForOtherCopy.h"
#include "store/history/CalendarDate.h"

namespace vocatrek::cli {

enum class ExportFormat { Csv, Vcard, Vdir, Xlsx, Ics, IcsVdir };

struct ExportOptions {
    ExportFormat format = ExportFormat::Csv;
    std::vector<std::string> states;  // codes; empty: every state file present
    bool includeDeleted = false;
    bool byteOrderMark = false;
    std::string outputFile;           // empty or "-": standard output (never for Xlsx; for Vdir the folder)
    bool noWait = false;  // another export writing the folder of Vdir: fail at once instead of waiting
    // Of Ics and IcsVdir: the follow-up rule's days (the command line
    // gives the setting's when none is given), and the first and last
    // days of the items (a task's DUE, an event's day).
    std::optional<int> days;
    std::optional<CalendarDate> from, to;
    bool takeNew = false;  // Vdir: the cards made elsewhere become shops
    std::time_t writtenAt = 0;  // Vdir: the time of the REV of the cards written
};

// shape: how the commands that read every state file share out the work
// among threads (tests compare every shape with one thread's). pause: how
// the wait for another export of the same folder passes its time. Pre:
// not a calendar (cli/calendar/CalendarExport.h runs those).
int RunExport(FileIo& io, const ExportOptions& options, std::ostream& out, std::ostream& err,
              const StateWorkShape& shape = {}, const PauseFor& pause = SleepFor);

extern const Command kExportCommand;

}  // namespace vocatrek::cli
