#pragma once
// `vocatrek export`: the shops as CSV, vCards, a folder of cards (kept in
// step) or a spreadsheet.

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/reading/OrderedStateWork.h"

namespace vocatrek::cli {

enum class ExportFormat { Csv, Vcard, Vdir, Xlsx };

struct ExportOptions {
    ExportFormat format = ExportFormat::Csv;
    std::vector<std::string> states;  // codes; empty: every state file present
    bool includeDeleted = false;
    bool byteOrderMark = false;
    std::string outputFile;           // empty or "-": standard output (never for Xlsx; for Vdir the folder)
};

// shape: how the commands that read every state file share out the work
// among threads (tests compare every shape with one thread's).
int RunExport(FileIo& io, const ExportOptions& options, std::ostream& out, std::ostream& err,
              const StateWorkShape& shape = {});

extern const Command kExportCommand;

}  // namespace vocatrek::cli
