#pragma once
// Reading the CSV that export writes into records, checked whole before
// anything is written: header names in any order and case (an unknown
// name is a problem, a missing column gives blank fields), a byte-order
// mark skipped, each row made a record by the field editor's rules.
// Pure: no file is read or written here.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/JobShopRecord.h"

namespace vocatrek::cli {

// Where the input is wrong: line (from 1) and column (from 1; 0 for the
// row as a whole) of the CSV text.
struct ImportProblem {
    int line = 0;
    int column = 0;
    std::string message;
};

struct ImportRow {
    int line = 0;      // where the row starts
    int state = 0;     // row of the state table its record goes to
    RecordBytes record{};
};

struct ImportPlan {
    std::vector<ImportRow> rows;          // in input order
    std::vector<ImportProblem> problems;  // in input order; none when every row passed
    int deletedRows = 0;                  // rows of Status Y: shops already deleted, not taken in
};

// stateOverride: the state-table row every record goes to (--state);
// without it a row's List, else its State names the file.
ImportPlan ReadImportCsv(std::string_view csv, std::optional<int> stateOverride);

}  // namespace vocatrek::cli
