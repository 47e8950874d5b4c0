#pragma once
// Reading an import CSV into checked records, a row at a time: header
// names in any order and case (an unknown name is a problem unless unknown
// columns are left out, a missing column gives blank fields, an empty last
// column is ignored), each row made a record by the field editor's rules.
// Taken as spreadsheets leave it: a Zip of one to four digits gets back
// the leading zeros a spreadsheet took for a number's, and a tab or line
// break inside a cell becomes one space. A row whose cells are all empty
// is passed over. Nothing is kept but the row at hand: every row taken
// and every problem go to the caller as they are read.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/ByteSource.h"
#include "store/JobShopRecord.h"

namespace vocatrek::cli {

// Where the input is wrong: line (from 1) and column (from 1; 0 for the
// row as a whole) of the CSV text.
struct ImportProblem {
    std::int64_t line = 0;
    int column = 0;
    std::string message;
};

struct ImportRow {
    std::int64_t line = 0;  // where the row starts
    int state = 0;          // row of the state table its record goes to
    RecordBytes record{};
};

struct ImportSettings {
    // The state-table row every record goes to (--state); without it a
    // row's List, else its State names the file.
    std::optional<int> stateOverride;
    std::string encoding;        // iconv's name; empty: UTF-8 (a byte-order mark decides first)
    bool ignoreUnknown = false;  // leave out columns of unknown names instead of refusing them
};

// What the whole input came to.
struct ImportTally {
    std::int64_t rows = 0;              // rows taken
    std::int64_t deletedRows = 0;       // rows of Status Y: shops already deleted, not taken in
    std::int64_t zipsGivenZeros = 0;    // Zips of one to four digits given their leading zeros
    std::int64_t breaksMadeSpaces = 0;  // tabs and line breaks inside cells, each made one space
    std::int64_t problems = 0;
    bool stopped = false;  // a problem ended the reading before the end
};

// Where the rows, the problems and the notes go, as they are read.
struct ImportSink {
    std::function<void(const ImportRow&)> row;
    std::function<void(const ImportProblem&)> problem;
    // Columns left out by ignoreUnknown, each once: line and column of the
    // header cell and its name.
    std::function<void(std::int64_t line, int column, const std::string& name)> leftOut;
};

// Reads the whole input. FatalError when the source cannot be read.
ImportTally ReadImport(ByteSource& source, const ImportSettings& settings, const ImportSink& sink);

// The same on a text in memory, everything gathered (tests, fuzzing).
struct ImportPlan {
    std::vector<ImportRow> rows;          // in input order
    std::vector<ImportProblem> problems;  // in input order; none when every row passed
    std::vector<std::string> leftOut;
    ImportTally tally;
    std::int64_t deletedRows = 0;
};
ImportPlan ReadImportCsv(std::string_view csv, std::optional<int> stateOverride, ImportSettings settings = {});

}  // namespace vocatrek::cli
