#include "cli/csv/CsvImport.h"

#include <algorithm>
#include <array>

#include "text/AsciiCase.h"
#include "cli/csv/CsvColumns.h"
#include "cli/csv/CsvReader.h"
#include "cli/input/TextDecoding.h"

namespace vocatrek::cli {

namespace {

// The checks name a value by its column.
constexpr ImportWording kCsvWording = [] {
    ImportWording wording{};
    for (std::size_t k = 0; k < kCsvColumns.size(); ++k) wording.names[k] = kCsvColumns[k].name;
    wording.noState = "no List or State names the state file";
    return wording;
}();

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool AllBlank(const std::vector<CsvCell>& cells, std::size_t count) {
    return std::all_of(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(count),
                       [](const CsvCell& cell) { return TrimBlanks(cell.text).empty(); });
}

// What each cell of a row is for.
struct Header {
    std::vector<std::optional<CsvColumn>> columns;  // by cell; none: left out
    std::size_t named = 0;      // cells of the header row
    bool emptyLast = false;     // the last of them is empty: a trailing delimiter
};

class CsvReading {
public:
    CsvReading(const ImportSettings& settings, const ImportSink& sink, ImportTally& tally)
        : settings_(settings), sink_(sink), check_(settings, kCsvWording, sink, tally) {}

    bool ReadHeader(const std::vector<CsvCell>& cells, std::size_t count);
    void ReadRow(std::vector<CsvCell>& cells, std::size_t count);
    void ReportProblem(std::int64_t line, int column, std::string message) {
        check_.ReportProblem(line, column, std::move(message));
    }

private:
    const ImportSettings& settings_;
    const ImportSink& sink_;
    ImportCheck check_;
    Header header_;
    // Kept from row to row, so a row allocates nothing once the first
    // rows have given the strings their room.
    ImportValues values_;
};

bool CsvReading::ReadHeader(const std::vector<CsvCell>& cells, std::size_t count) {
    std::array<bool, kCsvColumns.size()> seen{};
    bool ok = true;
    header_.named = count;
    header_.emptyLast = count > 1 && TrimBlanks(cells[count - 1].text).empty();
    for (std::size_t k = 0; k < count; ++k) {
        const int column = static_cast<int>(k) + 1;
        const std::string_view name = TrimBlanks(cells[k].text);
        const auto known = std::find_if(kCsvColumns.begin(), kCsvColumns.end(),
                                        [&](const CsvColumnSpec& s) { return SameLetters(s.name, name); });
        if (known == kCsvColumns.end()) {
            header_.columns.push_back(std::nullopt);
            if (header_.emptyLast && k + 1 == count) continue;
            if (settings_.ignoreUnknown) {
                if (sink_.leftOut) sink_.leftOut(cells[k].line, column, cells[k].text);
                continue;
            }
            ReportProblem(cells[k].line, column,
                    "unknown column \"" + cells[k].text + "\" (--ignore-unknown leaves such columns out)");
            ok = false;
            continue;
        }
        const auto index = static_cast<std::size_t>(known - kCsvColumns.begin());
        if (seen[index]) {
            ReportProblem(cells[k].line, column, "column " + std::string(known->name) + " given twice");
            ok = false;
        }
        seen[index] = true;
        header_.columns.push_back(known->column);
    }
    return ok;
}

void CsvReading::ReadRow(std::vector<CsvCell>& cells, std::size_t count) {
    const std::int64_t rowLine = cells[0].line;
    // Empty cells past the header's last are the trailing delimiters a
    // spreadsheet leaves; a value there is a field too many.
    std::size_t used = count;
    while (used > header_.named && TrimBlanks(cells[used - 1].text).empty()) --used;
    if (used > header_.named) {
        ReportProblem(rowLine, static_cast<int>(header_.named) + 1,
                "too many fields: " + std::to_string(used) + ", the header names " + std::to_string(header_.named));
        return;
    }
    ImportValues& values = values_;
    values.Clear();
    bool ok = true;
    for (std::size_t k = 0; k < used; ++k) {
        CsvCell& cell = cells[k];
        const std::optional<CsvColumn> column = header_.columns[k];
        if (!column) {
            if (header_.emptyLast && k + 1 == header_.named && !settings_.ignoreUnknown &&
                !TrimBlanks(cell.text).empty()) {
                ReportProblem(cell.line, static_cast<int>(k) + 1, "a value in the last column, whose header is empty");
                ok = false;
            }
            continue;
        }
        // Swapped, not copied: the reader refills the cell's string next row.
        std::swap(values.Set(*column, cell.line, static_cast<int>(k) + 1), cell.text);
    }
    if (ok) check_.CheckShop(values, rowLine);
}

}  // namespace

ImportTally ReadImport(ByteSource& source, const ImportSettings& settings, const ImportSink& sink) {
    ImportTally tally;
    Utf8Text text(source, settings.encoding);
    CsvReader csv(text);
    CsvReading reading(settings, sink, tally);
    std::vector<CsvCell> cells;
    std::size_t count = 0;
    bool header = true;
    while (true) {
        const CsvReader::Next next = csv.ReadRow(cells, count);
        if (next == CsvReader::Next::Error) {
            reading.ReportProblem(csv.error().line, 0, csv.error().message);
            tally.stopped = true;
            break;
        }
        if (next == CsvReader::Next::End) break;
        if (header) {
            header = false;
            if (!reading.ReadHeader(cells, count)) {
                tally.stopped = true;
                break;
            }
            continue;
        }
        if (AllBlank(cells, count)) continue;
        reading.ReadRow(cells, count);
    }
    if (header && !tally.stopped) reading.ReportProblem(1, 0, "no header row");
    return tally;
}

ImportPlan ReadImportCsv(std::string_view csv, std::optional<int> stateOverride, ImportSettings settings) {
    settings.stateOverride = stateOverride;
    TextSource source(csv);
    return GatherImport([&](const ImportSink& sink) { return ReadImport(source, settings, sink); });
}

}  // namespace vocatrek::cli
