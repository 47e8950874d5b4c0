#pragma once
// `export --format ics`: the follow-ups and next steps (CalendarWalk.h)
// as one calendar (IcsText.h), on standard output or in -o FILE
// (replaced only when complete: OutputFile.h), every item stamped with
// the moment of the export; and `--format ics-vdir -o DIR`, the same
// items as a folder kept in step (CalendarVdir.h).

#include <iosfwd>

#include "cli/WaitForOtherCopy.h"
#include "cli/calendar/CalendarWalk.h"
#include "cli/commands/ExportCommand.h"
#include "store/files/FileIo.h"

namespace vocatrek::cli {

// Pre: options.format is Ics or IcsVdir and options.days is set (the
// command line gives the setting's when no --days is given).
int RunCalendarExport(FileIo& io, const ExportOptions& options, const CalendarMoment& moment, std::ostream& out,
                      std::ostream& err, const PauseFor& pause = SleepFor);

}  // namespace vocatrek::cli
