#pragma once
// Reading an import CSV into checked records, a row at a time: header
// names in any order and case (an unknown name is a problem unless unknown
// columns are left out, a missing column gives blank fields, an empty last
// column is ignored), each row checked as every imported shop is
// (ImportCheck.h). A row whose cells are all empty is passed over.
// Nothing is kept but the row at hand: every row taken and every problem
// go to the caller as they are read.

#include <optional>
#include <string_view>

#include "cli/input/ByteSource.h"
#include "cli/input/ImportCheck.h"

namespace vocatrek::cli {

// Reads the whole input. FatalError when the source cannot be read.
ImportTally ReadImport(ByteSource& source, const ImportSettings& settings, const ImportSink& sink);

// The same on a text in memory, everything gathered (tests, fuzzing).
ImportPlan ReadImportCsv(std::string_view csv, std::optional<int> stateOverride, ImportSettings settings = {});

}  // namespace vocatrek::cli
