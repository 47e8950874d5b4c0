#pragma once
// `vocatrek export`: the shops as CSV, vCards, a folder of cards (kept in
// step) or a spreadsheet.

#include <ctime>
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/reading/OrderedStateWork.h"
#include "cli/WaitForOtherCopy.h"

namespace vocatrek::cli {

enum class ExportFormat { Csv, Vcard, Vdir, Xlsx };

struct ExportOptions {
    ExportFormat format = ExportFormat::Csv;
    std::vector<std::string> states;  // codes; empty: every state file present
    bool includeDeleted = false;
    bool byteOrderMark = false;
    std::string outputFile;           // empty or "-": standard output (never for Xlsx; for Vdir the folder)
    bool noWait = false;  // another export writing the folder of Vdir: fail at once instead of waiting
    bool takeNew = false;  // Vdir: the cards made elsewhere become shops
    std::time_t writtenAt = 0;  // Vdir: the time of the REV of the cards written
};

// shape: how the commands that read every state file share out the work
// among threads (tests compare every shape with one thread's). pause: how
// the wait for another export of the same folder passes its time.
int RunExport(FileIo& io, const ExportOptions& options, std::ostream& out, std::ostream& err,
              const StateWorkShape& shape = {}, const PauseFor& pause = SleepFor);

extern const Command kExportCommand;

}  // namespace vocatrek::cli
