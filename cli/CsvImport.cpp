#include "cli/CsvImport.h"

#include <csv.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "cli/CsvColumns.h"
#include "cli/FieldText.h"
#include "cli/LastSent.h"
#include "store/FieldRules.h"
#include "store/StateTable.h"

namespace vocatrek::cli {

namespace {

struct Cell {
    std::string text;
    int line = 0;
};
using CsvRow = std::vector<Cell>;

// What libcsv hands over, with the line each cell starts on. The input is
// fed one line at a time, so a callback always comes during the line that
// ends its cell; a cell that spans lines started that many line feeds
// earlier.
struct CsvReading {
    std::vector<CsvRow> rows;
    CsvRow row;
    int line = 1;
};

void OnCell(void* bytes, std::size_t n, void* data) {
    auto& reading = *static_cast<CsvReading*>(data);
    Cell cell;
    if (bytes != nullptr) cell.text.assign(static_cast<const char*>(bytes), n);
    cell.line = reading.line - static_cast<int>(std::count(cell.text.begin(), cell.text.end(), '\n'));
    reading.row.push_back(std::move(cell));
}

void OnRowEnd(int, void* data) {
    auto& reading = *static_cast<CsvReading*>(data);
    reading.rows.push_back(std::move(reading.row));
    reading.row.clear();
}

// Unquoted cells keep their blanks: a leading blank of a field is data.
int NoSpaces(unsigned char) { return 0; }

bool ParseCsv(std::string_view csv, CsvReading& reading, ImportProblem& problem) {
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
        problem = {1, 0, "out of memory"};
        return false;
    }
    csv_set_space_func(&parser, NoSpaces);
    bool ok = true;
    std::size_t at = 0;
    while (ok && at < csv.size()) {
        const std::size_t end = std::min(csv.find('\n', at), csv.size() - 1) + 1;
        const std::size_t n = end - at;
        if (csv_parse(&parser, csv.data() + at, n, OnCell, OnRowEnd, &reading) != n) ok = false;
        at = end;
        if (ok && csv[end - 1] == '\n') ++reading.line;
    }
    // A quoted field still open at the end: the last line is at fault.
    if (ok && csv_fini(&parser, OnCell, OnRowEnd, &reading) != 0) {
        ok = false;
        if (csv.ends_with('\n')) reading.line = std::max(1, reading.line - 1);
    }
    if (!ok) {
        const int error = csv_error(&parser);
        problem = {reading.line, 0,
                   error == CSV_EPARSE ? "not CSV: a quote out of place or a quoted field never closed"
                                       : csv_strerror(error)};
    }
    csv_free(&parser);
    return ok;
}

std::string Lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Header cell k names column columns[k].
bool ReadHeader(const CsvRow& header, std::vector<CsvColumn>& columns, std::vector<ImportProblem>& problems) {
    std::array<bool, kCsvColumns.size()> seen{};
    bool ok = true;
    for (std::size_t k = 0; k < header.size(); ++k) {
        const int column = static_cast<int>(k) + 1;
        const auto known = std::find_if(kCsvColumns.begin(), kCsvColumns.end(), [&](const CsvColumnSpec& s) {
            return Lowered(s.name) == Lowered(header[k].text);
        });
        if (known == kCsvColumns.end()) {
            problems.push_back({header[k].line, column, "unknown column \"" + header[k].text + "\""});
            ok = false;
            continue;
        }
        const auto index = static_cast<std::size_t>(known - kCsvColumns.begin());
        if (seen[index]) {
            problems.push_back({header[k].line, column, "column " + std::string(known->name) + " given twice"});
            ok = false;
        }
        seen[index] = true;
        columns.push_back(known->column);
    }
    return ok;
}

const CsvColumnSpec& SpecOf(CsvColumn column) { return kCsvColumns[static_cast<std::size_t>(column)]; }

std::string WidthProblem(std::string_view name, std::size_t length, int width) {
    return std::string(name) + " is " + std::to_string(length) + " characters long; it holds at most " +
           std::to_string(width);
}

// The row's values in code page 437 by column, with where each came from.
struct RowValues {
    std::array<std::string, kCsvColumns.size()> text;
    std::array<int, kCsvColumns.size()> column{};  // 1-based CSV column; 0 when missing
    std::array<int, kCsvColumns.size()> line{};
};

std::string NotADate(const std::string& cp437) {
    return "LastSent \"" + Cp437TextToUtf8(cp437) + "\" is not a date MM/DD/YY";
}

// The date parts as stored: each part as given, trailing blanks removed,
// padded to its two bytes.
bool StoreLastSent(const std::string& text, JobShopRecord& record, std::string& problem) {
    if (TrimTrailingBlanks(text).empty()) return true;
    if (!ParseLastSent(text)) {
        problem = NotADate(text);
        return false;
    }
    const auto slash1 = text.find('/');
    const auto slash2 = text.find('/', slash1 + 1);
    const std::string_view parts[] = {std::string_view(text).substr(0, slash1),
                                      std::string_view(text).substr(slash1 + 1, slash2 - slash1 - 1),
                                      std::string_view(text).substr(slash2 + 1)};
    const Field fields[] = {Field::LastSent1, Field::LastSent2, Field::LastSent3};
    for (int k = 0; k < 3; ++k) {
        const std::string_view part = TrimTrailingBlanks(parts[k]);
        if (part.size() > 2) {
            problem = NotADate(text);
            return false;
        }
        record[fields[k]] = std::string(part);
    }
    return true;
}

void ReadRow(const CsvRow& row, const std::vector<CsvColumn>& columns, int rowLine,
             std::optional<int> stateOverride, ImportPlan& plan) {
    if (row.size() > columns.size()) {
        plan.problems.push_back({rowLine, static_cast<int>(columns.size()) + 1,
                                 "too many fields: " + std::to_string(row.size()) + ", the header names " +
                                     std::to_string(columns.size())});
        return;
    }
    RowValues values;
    bool ok = true;
    for (std::size_t k = 0; k < row.size(); ++k) {
        const auto index = static_cast<std::size_t>(columns[k]);
        Cp437Conversion converted = Utf8ToCp437Strict(row[k].text);
        values.column[index] = static_cast<int>(k) + 1;
        values.line[index] = row[k].line;
        if (converted.problem) {
            plan.problems.push_back({row[k].line, static_cast<int>(k) + 1,
                                     std::string(SpecOf(columns[k]).name) + " holds " + *converted.problem});
            ok = false;
            continue;
        }
        values.text[index] = std::move(converted.bytes);
    }
    if (!ok) return;

    auto problem = [&](CsvColumn column, std::string message) {
        const auto index = static_cast<std::size_t>(column);
        plan.problems.push_back({values.column[index] != 0 ? values.line[index] : rowLine,
                                 values.column[index], std::move(message)});
        ok = false;
    };

    JobShopRecord record = BlankRecord();
    for (const CsvColumnSpec& entry : kCsvColumns) {
        if (!entry.field || entry.column == CsvColumn::Status) continue;
        std::string value(TrimTrailingBlanks(values.text[static_cast<std::size_t>(entry.column)]));
        const int width = Spec(*entry.field).width;
        if (static_cast<int>(value.size()) > width) {
            problem(entry.column, WidthProblem(entry.name, value.size(), width));
            continue;
        }
        ApplyFieldRule(*entry.field, value);
        record[*entry.field] = value;
    }
    std::string dateProblem;
    if (!StoreLastSent(values.text[static_cast<std::size_t>(CsvColumn::LastSent)], record, dateProblem))
        problem(CsvColumn::LastSent, dateProblem);

    std::string status(TrimTrailingBlanks(values.text[static_cast<std::size_t>(CsvColumn::Status)]));
    if (status.empty()) status = "N";
    if (status.size() == 1) status[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(status[0])));
    if (status != "N" && status != "D" && status != "Y")
        problem(CsvColumn::Status, "Status \"" + Cp437TextToUtf8(status) + "\" is not N, D or Y");
    record[Field::Status] = status;

    std::optional<int> state = stateOverride;
    if (!state) {
        const std::string& list = values.text[static_cast<std::size_t>(CsvColumn::List)];
        const CsvColumn from = TrimTrailingBlanks(list).empty() ? CsvColumn::State : CsvColumn::List;
        const std::string code(TrimTrailingBlanks(values.text[static_cast<std::size_t>(from)]));
        state = FindStateByCode(code);
        if (!state)
            problem(from, code.empty() ? std::string("no List or State names the state file")
                                       : std::string(SpecOf(from).name) + " \"" + Cp437TextToUtf8(code) +
                                             "\" is not the code of a state file");
    }
    if (!ok) return;
    if (status == "Y") {
        ++plan.deletedRows;
        return;
    }
    plan.rows.push_back({rowLine, *state, PackRecord(record)});
}

}  // namespace

ImportPlan ReadImportCsv(std::string_view csv, std::optional<int> stateOverride) {
    ImportPlan plan;
    if (csv.starts_with(kUtf8ByteOrderMark)) csv.remove_prefix(kUtf8ByteOrderMark.size());
    CsvReading reading;
    ImportProblem parseProblem;
    if (!ParseCsv(csv, reading, parseProblem)) {
        plan.problems.push_back(parseProblem);
        return plan;
    }
    if (reading.rows.empty()) {
        plan.problems.push_back({1, 0, "no header row"});
        return plan;
    }
    std::vector<CsvColumn> columns;
    if (!ReadHeader(reading.rows.front(), columns, plan.problems)) return plan;
    for (std::size_t r = 1; r < reading.rows.size(); ++r) {
        const CsvRow& row = reading.rows[r];
        ReadRow(row, columns, row.empty() ? 0 : row.front().line, stateOverride, plan);
    }
    return plan;
}

}  // namespace vocatrek::cli
