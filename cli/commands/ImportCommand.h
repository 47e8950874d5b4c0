#pragma once
// `vocatrek import`: the shops of a CSV file or of vCards added, and the
// listed shops of an exported sheet's rows updated or marked deleted
// (cli/input/ImportDecision.h), all or nothing, every change told.

#include <iosfwd>
#include <optional>
#include <string>

#include "cli/Commands.h"
#include "cli/WaitForOtherCopy.h"

namespace vocatrek::cli {

enum class ImportFormat { Csv, Vcard };

struct ImportOptions {
    std::optional<std::string> state;
    bool dryRun = false;
    bool update = false;   // a row of a listed shop's Name and Zip updates it instead of being skipped
    bool verbose = false;  // every shop added and every duplicate told, not the first ten
    bool noWait = false;  // another copy writing: fail at once instead of waiting
    std::string file;          // "-": standard input; for vCards also a folder of .vcf files
    std::string encoding;      // iconv's name of the file's encoding; empty: UTF-8
    bool ignoreUnknown = false;  // leave out columns of unknown names
    // none: vCard for a folder or a name ending .vcf or .vcard, else CSV
    std::optional<ImportFormat> format = std::nullopt;
};

// pause: how the wait for another copy passes its time (tests pass their own).
int RunImport(FileIo& io, const ImportOptions& options, std::ostream& out, std::ostream& err,
              const PauseFor& pause = SleepFor);

extern const Command kImportCommand;

}  // namespace vocatrek::cli
