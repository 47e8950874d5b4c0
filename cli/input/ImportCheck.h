#pragma once
// The checks every imported shop passes, whatever file it came in (a CSV
// row, a vCard): its values made a record by the field editor's rules,
// each problem with the line (and column) of the value it is about. A
// Zip of one to four digits gets back the leading zeros a spreadsheet
// took for a number's, and a tab or line break inside a value becomes one
// space. The readers of the formats fill in the values; what they come
// to goes to the caller a shop at a time.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/csv/CsvColumns.h"
#include "store/records/JobShopRecord.h"
#include "store/records/ShopIds.h"

namespace vocatrek::cli {

// Where the input is wrong: line (from 1) and column (from 1; 0 for the
// row as a whole, and in formats without columns) of the text.
struct ImportProblem {
    std::int64_t line = 0;
    int column = 0;
    std::string message;
};

// A set of a record's fields, in two bytes: a row is kept for every shop
// of an import until the state files are held.
class FieldSet {
public:
    bool operator[](std::size_t field) const { return (bits_ >> field & 1U) != 0; }
    void Set(std::size_t field, bool on = true) {
        bits_ = static_cast<std::uint16_t>(on ? bits_ | 1U << field : bits_ & ~(1U << field));
    }
    void SetAll() { bits_ = (1U << kFieldCount) - 1; }

private:
    static_assert(kFieldCount <= 16);
    std::uint16_t bits_ = 0;
};

// What a row says beside the record it makes.
struct RowFacts {
    std::int64_t line = 0;  // where the shop starts
    // The Id of the shop the row came from (its UUID); none when it
    // gives none.
    std::optional<Uuid> id;
    // Status Y: the shop its Id names is to be marked deleted. A row of
    // Status Y without an Id is no row: it is only counted (deletedRows).
    bool markedDeleted = false;
    // The fields the input gave a value for (a column of its header, a
    // property of its card): a shop the row updates keeps the others.
    FieldSet given;
    // The fields whose value was empty (and took the default of a blank
    // field, where the field rules give one): a shop that holds the field
    // blank, as its export wrote it, keeps it blank.
    FieldSet emptyCell;
};

struct ImportRow : RowFacts {
    int state = 0;  // row of the state table its record goes to
    RecordBytes record{};
};

struct ImportSettings {
    // The state-table row every record goes to (--state); without it a
    // shop's List, else its State names the file.
    std::optional<int> stateOverride;
    std::string encoding;        // iconv's name; empty: UTF-8 (a byte-order mark decides first)
    bool ignoreUnknown = false;  // CSV: leave out columns of unknown names instead of refusing them
};

// What the whole input came to.
struct ImportTally {
    std::int64_t rows = 0;              // shops taken
    std::int64_t deletedRows = 0;       // shops of Status Y without an Id: already deleted, not taken in
    std::int64_t zipsGivenZeros = 0;    // Zips of one to four digits given their leading zeros
    std::int64_t breaksMadeSpaces = 0;  // tabs and line breaks inside values, each made one space
    std::int64_t problems = 0;
    bool stopped = false;  // a problem ended the reading before the end
    std::int64_t lines = 0;  // lines read (vCard: where the next file's lines are counted from)
};

// Where the shops, the problems and the notes go, as they are read.
struct ImportSink {
    std::function<void(const ImportRow&)> row;
    std::function<void(const ImportProblem&)> problem;
    // CSV columns left out by ignoreUnknown, each once: line and column of
    // the header cell and its name.
    std::function<void(std::int64_t line, int column, const std::string& name)> leftOut;
};

// One shop as read, before it is checked: the UTF-8 text given for each
// column, and where (a line of 0: not given). A field the file says was
// stored blank (a card Vocatrek wrote says so) stays blank instead of
// taking the default of a blank field.
struct ImportValues {
    std::array<std::string, kCsvColumns.size()> text;
    std::array<int, kCsvColumns.size()> column{};
    std::array<std::int64_t, kCsvColumns.size()> line{};
    std::array<bool, kCsvColumns.size()> storedBlank{};

    void Clear() {
        for (std::string& t : text) t.clear();
        column.fill(0);
        line.fill(0);
        storedBlank.fill(false);
    }
    std::string& Set(CsvColumn c, std::int64_t at, int col = 0) {
        const auto index = static_cast<std::size_t>(c);
        line[index] = at;
        column[index] = col;
        return text[index];
    }
};

// How a format names what the checks talk about.
struct ImportWording {
    std::array<std::string_view, kCsvColumns.size()> names;  // by column
    std::string_view noState;  // a shop that names no state file
};

class ImportCheck {
public:
    ImportCheck(const ImportSettings& settings, const ImportWording& wording, const ImportSink& sink,
                ImportTally& tally)
        : settings_(settings), wording_(wording), sink_(sink), tally_(tally) {}

    // A problem told and counted.
    void ReportProblem(std::int64_t line, int column, std::string message) {
        ++tally_.problems;
        sink_.problem({line, column, std::move(message)});
    }
    // The shop that starts at line: its record handed to the sink, or each
    // of its problems. The texts of values are worked on in place.
    void CheckShop(ImportValues& values, std::int64_t line);

private:
    // The phases of CheckShop. Each tells the problems it finds and says
    // whether there were none.
    // Every value in code page 437 (into bytes_), tabs and line breaks
    // made spaces first.
    bool ConvertValues(ImportValues& values);
    // The fields but Status into record by the field rules, Zips given
    // back their zeros, each within its width; the Last Sent date.
    bool StoreFields(const ImportValues& values, std::int64_t line, ImportRow& row);
    // The Status letter (N when blank) stored; none when it is not N, D or Y.
    std::optional<char> StoreStatus(const ImportValues& values, std::int64_t line, RecordBytes& record);
    // The state-table row of the file the shop goes to: --state, else its
    // List, else its State; none when that names no state file.
    std::optional<int> ChooseStateFile(const ImportValues& values, std::int64_t line);
    // The Id's UUID (none inside when none is given); none when it is no
    // Id: "urn:uuid:" (or nothing) and 36 characters, in either case.
    std::optional<std::optional<Uuid>> StoreId(const ImportValues& values, std::int64_t line);
    // A problem of one value: at its line and column, else at the shop's line.
    void ReportValueProblem(const ImportValues& values, std::int64_t line, CsvColumn column, std::string message);

    const ImportSettings& settings_;
    const ImportWording& wording_;
    const ImportSink& sink_;
    ImportTally& tally_;
    bool toldEncoding_ = false;
    // Kept from shop to shop, so a shop allocates nothing once the first
    // have given the strings their room.
    std::array<std::string, kCsvColumns.size()> bytes_;
    std::string value_;
};

// A row's Id as cards and sheets write it ("urn:uuid:…"); "" when none.
std::string IdText(const RowFacts& row);

// Everything a reader gives, gathered (tests, fuzzing).
struct ImportPlan {
    std::vector<ImportRow> rows;          // in input order
    std::vector<ImportProblem> problems;  // in input order; none when every shop passed
    std::vector<std::string> leftOut;
    ImportTally tally;
    std::int64_t deletedRows = 0;
};
ImportPlan GatherImport(const std::function<ImportTally(const ImportSink&)>& read);

}  // namespace vocatrek::cli
