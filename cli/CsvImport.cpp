#include "cli/CsvImport.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "cli/CsvColumns.h"
#include "cli/CsvReader.h"
#include "cli/FieldText.h"
#include "cli/LastSent.h"
#include "cli/TextDecoding.h"
#include "store/FieldRules.h"
#include "store/StateTable.h"

namespace vocatrek::cli {

namespace {

constexpr std::size_t kZipWidth = 5;
constexpr std::string_view kEncodingHint =
    "; if the file is in another encoding, name it with --encoding (for example --encoding cp1252)";

const CsvColumnSpec& SpecOf(CsvColumn column) { return kCsvColumns[static_cast<std::size_t>(column)]; }

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    // Only the space is a blank here, a tab stays. Once another byte is found, the search from the
    // end finds one too, so the length cannot wrap: "  CA " has first 2 and last 3, and 2 bytes
    // are kept.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Looks at the first count cells only: the vector may be longer, with cells left from a wider row
// before.
bool AllBlank(const std::vector<CsvCell>& cells, std::size_t count) {
    return std::all_of(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(count),
                       [](const CsvCell& cell) { return TrimBlanks(cell.text).empty(); });
}

std::string WidthProblem(std::string_view name, std::size_t length, int width) {
    return std::string(name) + " is " + std::to_string(length) + " characters long; it holds at most " +
           std::to_string(width);
}

std::string NotADate(const std::string& cp437) {
    return "LastSent \"" + Cp437TextToUtf8(cp437) + "\" is not a date MM/DD/YY";
}

// Each tab and each line break (CR LF, CR or LF) made one space; the
// number made.
std::int64_t BreaksToSpaces(std::string& text) {
    if (std::none_of(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; })) return 0;
    std::int64_t made = 0;
    std::size_t out = 0;
    for (std::size_t in = 0; in < text.size(); ++in) {
        const char c = text[in];
        if (c == '\t' || c == '\r' || c == '\n') {
            if (c == '\r' && in + 1 < text.size() && text[in + 1] == '\n') ++in;
            text[out++] = ' ';
            ++made;
        } else {
            text[out++] = c;
        }
    }
    text.resize(out);
    return made;
}

// A Zip a spreadsheet read as a number: one to four digits.
bool ZipLostItsZeros(std::string_view zip) {
    return !zip.empty() && zip.size() < kZipWidth &&
           std::all_of(zip.begin(), zip.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The date parts as stored: each part as given, trailing blanks removed,
// padded to its two bytes.
// Stores value (cut to the field's width, padded with blanks) in record.
void Store(RecordBytes& record, Field field, std::string_view value) {
    const FieldSpec& spec = Spec(field);
    const std::size_t n = std::min(value.size(), static_cast<std::size_t>(spec.width));
    std::copy_n(value.data(), n, record.begin() + spec.offset);
    std::fill_n(record.begin() + spec.offset + static_cast<std::ptrdiff_t>(n), static_cast<std::size_t>(spec.width) - n, ' ');
}

bool StoreLastSent(const std::string& text, RecordBytes& record, std::string& problem) {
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
        Store(record, fields[k], part);
    }
    return true;
}

// What each cell of a row is for.
struct Header {
    std::vector<std::optional<CsvColumn>> columns;  // by cell; none: left out
    std::size_t named = 0;      // cells of the header row
    bool emptyLast = false;     // the last of them is empty: a trailing delimiter
};

// The row's values in code page 437 by column, with where each came from.
struct RowValues {
    std::array<std::string, kCsvColumns.size()> text;
    std::array<int, kCsvColumns.size()> column{};  // 1-based CSV column; 0 when missing
    std::array<std::int64_t, kCsvColumns.size()> line{};
};

class Reading {
public:
    Reading(const ImportSettings& settings, const ImportSink& sink, ImportTally& tally)
        : settings_(settings), sink_(sink), tally_(tally) {}

    bool ReadHeader(const std::vector<CsvCell>& cells, std::size_t count);
    void ReadRow(std::vector<CsvCell>& cells, std::size_t count);
    void Problem(std::int64_t line, int column, std::string message) {
        ++tally_.problems;
        sink_.problem({line, column, std::move(message)});
    }

private:
    const ImportSettings& settings_;
    const ImportSink& sink_;
    ImportTally& tally_;
    Header header_;
    bool toldEncoding_ = false;
    // Kept from row to row, so a row allocates nothing once the first
    // rows have given the strings their room.
    RowValues values_;
    std::string value_;
};

bool Reading::ReadHeader(const std::vector<CsvCell>& cells, std::size_t count) {
    std::array<bool, kCsvColumns.size()> seen{};
    bool ok = true;
    header_.named = count;
    header_.emptyLast = count > 1 && TrimBlanks(cells[count - 1].text).empty();
    for (std::size_t k = 0; k < count; ++k) {
        const int column = static_cast<int>(k) + 1;
        const std::string_view name = TrimBlanks(cells[k].text);
        const auto known = std::find_if(kCsvColumns.begin(), kCsvColumns.end(),
                                        [&](const CsvColumnSpec& s) { return SameName(s.name, name); });
        if (known == kCsvColumns.end()) {
            header_.columns.push_back(std::nullopt);
            if (header_.emptyLast && k + 1 == count) continue;
            if (settings_.ignoreUnknown) {
                if (sink_.leftOut) sink_.leftOut(cells[k].line, column, cells[k].text);
                continue;
            }
            Problem(cells[k].line, column,
                    "unknown column \"" + cells[k].text + "\" (--ignore-unknown leaves such columns out)");
            ok = false;
            continue;
        }
        const auto index = static_cast<std::size_t>(known - kCsvColumns.begin());
        if (seen[index]) {
            Problem(cells[k].line, column, "column " + std::string(known->name) + " given twice");
            ok = false;
        }
        seen[index] = true;
        header_.columns.push_back(known->column);
    }
    return ok;
}

void Reading::ReadRow(std::vector<CsvCell>& cells, std::size_t count) {
    const std::int64_t rowLine = cells[0].line;
    // Empty cells past the header's last are the trailing delimiters a
    // spreadsheet leaves; a value there is a field too many.
    std::size_t used = count;
    while (used > header_.named && TrimBlanks(cells[used - 1].text).empty()) --used;
    if (used > header_.named) {
        Problem(rowLine, static_cast<int>(header_.named) + 1,
                "too many fields: " + std::to_string(used) + ", the header names " + std::to_string(header_.named));
        return;
    }
    RowValues& values = values_;
    for (std::string& text : values.text) text.clear();
    values.column.fill(0);
    values.line.fill(0);
    bool ok = true;
    for (std::size_t k = 0; k < used; ++k) {
        CsvCell& cell = cells[k];
        const std::optional<CsvColumn> column = header_.columns[k];
        if (!column) {
            if (header_.emptyLast && k + 1 == header_.named && !settings_.ignoreUnknown &&
                !TrimBlanks(cell.text).empty()) {
                Problem(cell.line, static_cast<int>(k) + 1, "a value in the last column, whose header is empty");
                ok = false;
            }
            continue;
        }
        tally_.breaksMadeSpaces += BreaksToSpaces(cell.text);
        const auto index = static_cast<std::size_t>(*column);
        Cp437Conversion converted;
        converted.problem = Utf8ToCp437Into(cell.text, values.text[index], converted.character, ControlGlyphs::Refused);
        values.column[index] = static_cast<int>(k) + 1;
        values.line[index] = cell.line;
        if (converted.problem != Cp437Problem::None) {
            std::string message = std::string(SpecOf(*column).name) + " holds " + DescribeProblem(converted);
            if (converted.problem == Cp437Problem::NotUtf8 && !toldEncoding_ && settings_.encoding.empty()) {
                message += kEncodingHint;
                toldEncoding_ = true;
            }
            Problem(cell.line, static_cast<int>(k) + 1, std::move(message));
            ok = false;
            continue;
        }
    }
    if (!ok) return;

    auto problem = [&](CsvColumn column, std::string message) {
        const auto index = static_cast<std::size_t>(column);
        Problem(values.column[index] != 0 ? values.line[index] : rowLine, values.column[index], std::move(message));
        ok = false;
    };

    RecordBytes record;
    record.fill(' ');
    std::string& value = value_;
    for (const CsvColumnSpec& entry : kCsvColumns) {
        if (!entry.field || entry.column == CsvColumn::Status) continue;
        value.assign(TrimTrailingBlanks(values.text[static_cast<std::size_t>(entry.column)]));
        if (entry.column == CsvColumn::Zip && ZipLostItsZeros(value)) {
            value.insert(0, kZipWidth - value.size(), '0');
            ++tally_.zipsGivenZeros;
        }
        const int width = Spec(*entry.field).width;
        if (static_cast<int>(value.size()) > width) {
            problem(entry.column, WidthProblem(entry.name, value.size(), width));
            continue;
        }
        ApplyFieldRule(*entry.field, value);
        Store(record, *entry.field, value);
    }
    std::string dateProblem;
    if (!StoreLastSent(values.text[static_cast<std::size_t>(CsvColumn::LastSent)], record, dateProblem))
        problem(CsvColumn::LastSent, dateProblem);

    std::string status(TrimTrailingBlanks(values.text[static_cast<std::size_t>(CsvColumn::Status)]));
    if (status.empty()) status = "N";
    if (status.size() == 1) status[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(status[0])));
    if (status != "N" && status != "D" && status != "Y")
        problem(CsvColumn::Status, "Status \"" + Cp437TextToUtf8(status) + "\" is not N, D or Y");
    Store(record, Field::Status, status);

    std::optional<int> state = settings_.stateOverride;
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
        ++tally_.deletedRows;
        return;
    }
    ++tally_.rows;
    sink_.row({rowLine, *state, record});
}

}  // namespace

ImportTally ReadImport(ByteSource& source, const ImportSettings& settings, const ImportSink& sink) {
    ImportTally tally;
    Utf8Text text(source, settings.encoding);
    CsvReader csv(text);
    Reading reading(settings, sink, tally);
    std::vector<CsvCell> cells;
    std::size_t count = 0;
    bool header = true;
    while (true) {
        const CsvReader::Next next = csv.ReadRow(cells, count);
        if (next == CsvReader::Next::Error) {
            reading.Problem(csv.error().line, 0, csv.error().message);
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
    // Still waiting for a header means the text held no row. When the reader failed first, stopped
    // is set and its own message is enough.
    if (header && !tally.stopped) reading.Problem(1, 0, "no header row");
    return tally;
}

ImportPlan ReadImportCsv(std::string_view csv, std::optional<int> stateOverride, ImportSettings settings) {
    ImportPlan plan;
    settings.stateOverride = stateOverride;
    TextSource source(csv);
    const ImportSink sink{
        .row = [&](const ImportRow& row) { plan.rows.push_back(row); },
        .problem = [&](const ImportProblem& problem) { plan.problems.push_back(problem); },
        .leftOut = [&](std::int64_t, int, const std::string& name) { plan.leftOut.push_back(name); },
    };
    plan.tally = ReadImport(source, settings, sink);
    plan.deletedRows = plan.tally.deletedRows;
    return plan;
}

}  // namespace vocatrek::cli
