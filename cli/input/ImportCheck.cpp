#include "cli/input/ImportCheck.h"

#include <algorithm>
#include <cctype>

#include "text/AsciiCase.h"
#include "cli/text/FieldText.h"
#include "cli/text/LastSent.h"
#include "store/records/FieldRules.h"
#include "store/records/ShopIds.h"
#include "store/records/StateTable.h"

namespace vocatrek::cli {

namespace {

// A UUID's text: 32 hexadecimal digits in groups of 8, 4, 4, 4 and 12.
constexpr std::size_t kUuidCharacters = 36;

// The value of a hexadecimal digit in either case; -1 for any other byte.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr std::string_view kEncodingHint =
    "; if the file is in another encoding, name it with --encoding (for example --encoding cp1252)";

std::string WidthProblem(std::string_view name, std::size_t length, int width) {
    return std::string(name) + " is " + std::to_string(length) + " characters long; it holds at most " +
           std::to_string(width);
}

std::string NotADate(std::string_view name, const std::string& cp437) {
    return std::string(name) + " \"" + Cp437TextToUtf8(cp437) + "\" is not a date MM/DD/YY";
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

// Stores value (cut to the field's width, padded with blanks) in record.
void Store(RecordBytes& record, Field field, std::string_view value) {
    const FieldSpec& spec = Spec(field);
    const std::size_t n = std::min(value.size(), static_cast<std::size_t>(spec.width));
    std::copy_n(value.data(), n, record.begin() + spec.offset);
    std::fill_n(record.begin() + spec.offset + static_cast<std::ptrdiff_t>(n), static_cast<std::size_t>(spec.width) - n, ' ');
}

// The date parts as stored: each part as given, trailing blanks removed,
// padded to its two bytes. asExported: three parts of at most two
// characters each are taken even when they are no date, as an export
// writes the parts a record holds.
bool StoreLastSent(std::string_view name, const std::string& text, bool asExported, RecordBytes& record,
                   std::string& problem) {
    if (TrimTrailingBlanks(text).empty()) return true;
    const auto slash1 = text.find('/');
    const auto slash2 = slash1 == std::string::npos ? slash1 : text.find('/', slash1 + 1);
    if (asExported ? slash2 == std::string::npos : !ParseLastSent(text)) {
        problem = NotADate(name, text);
        return false;
    }
    const std::string_view parts[] = {std::string_view(text).substr(0, slash1),
                                      std::string_view(text).substr(slash1 + 1, slash2 - slash1 - 1),
                                      std::string_view(text).substr(slash2 + 1)};
    const Field fields[] = {Field::LastSent1, Field::LastSent2, Field::LastSent3};
    for (int k = 0; k < 3; ++k) {
        const std::string_view part = TrimTrailingBlanks(parts[k]);
        if (part.size() > 2) {
            problem = NotADate(name, text);
            return false;
        }
        Store(record, fields[k], part);
    }
    return true;
}

}  // namespace

void ImportCheck::CheckShop(ImportValues& values, std::int64_t line) {
    if (!ConvertValues(values)) return;
    ImportRow row;
    row.line = line;
    row.record.fill(' ');
    // Every phase runs, so each problem of the shop is told, in this order.
    const bool stored = StoreFields(values, line, row);
    const std::optional<char> status = StoreStatus(values, line, row.record);
    const std::optional<int> state = ChooseStateFile(values, line);
    const std::optional<std::optional<Uuid>> id = StoreId(values, line);
    if (!stored || !status || !state || !id) return;
    row.state = *state;
    row.id = *id;
    row.markedDeleted = *status == 'Y';
    if (row.markedDeleted && !row.id) {
        ++tally_.deletedRows;
        return;
    }
    for (const CsvColumnSpec& entry : kCsvColumns) {
        if (values.line[static_cast<std::size_t>(entry.column)] == 0) continue;
        if (entry.field) row.given.Set(static_cast<std::size_t>(*entry.field));
        if (entry.column == CsvColumn::LastSent)
            for (const Field f : {Field::LastSent1, Field::LastSent2, Field::LastSent3})
                row.given.Set(static_cast<std::size_t>(f));
    }
    ++tally_.rows;
    sink_.row(row);
}

void ImportCheck::ReportValueProblem(const ImportValues& values, std::int64_t line, CsvColumn column,
                                     std::string message) {
    const auto index = static_cast<std::size_t>(column);
    ReportProblem(values.line[index] != 0 ? values.line[index] : line, values.column[index], std::move(message));
}

bool ImportCheck::ConvertValues(ImportValues& values) {
    // A character code page 437 lacks is told before anything else of the
    // shop, in the order of the text.
    std::vector<ImportProblem> unstorable;
    for (std::size_t index = 0; index < kCsvColumns.size(); ++index) {
        std::string& bytes = bytes_[index];
        bytes.clear();
        if (values.line[index] == 0) continue;
        tally_.breaksMadeSpaces += BreaksToSpaces(values.text[index]);
        Cp437Conversion converted;
        converted.problem = Utf8ToCp437Into(values.text[index], bytes, converted.character, ControlGlyphs::Refused);
        if (converted.problem == Cp437Problem::None) continue;
        std::string message = std::string(wording_.names[index]) + " holds " + DescribeProblem(converted);
        if (converted.problem == Cp437Problem::NotUtf8 && !toldEncoding_ && settings_.encoding.empty()) {
            message += kEncodingHint;
            toldEncoding_ = true;
        }
        unstorable.push_back({values.line[index], values.column[index], std::move(message)});
    }
    if (unstorable.empty()) return true;
    std::stable_sort(unstorable.begin(), unstorable.end(), [](const ImportProblem& a, const ImportProblem& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    for (ImportProblem& p : unstorable) ReportProblem(p.line, p.column, std::move(p.message));
    return false;
}

bool ImportCheck::StoreFields(const ImportValues& values, std::int64_t line, ImportRow& row) {
    RecordBytes& record = row.record;
    bool ok = true;
    std::string& value = value_;
    for (const CsvColumnSpec& entry : kCsvColumns) {
        if (!entry.field || entry.column == CsvColumn::Status) continue;
        const auto index = static_cast<std::size_t>(entry.column);
        value.assign(TrimTrailingBlanks(bytes_[index]));
        if (entry.column == CsvColumn::Zip && GiveZipItsZeros(value)) ++tally_.zipsGivenZeros;
        const int width = Spec(*entry.field).width;
        if (static_cast<int>(value.size()) > width) {
            ReportValueProblem(values, line, entry.column, WidthProblem(wording_.names[index], value.size(), width));
            ok = false;
            continue;
        }
        row.emptyCell.Set(static_cast<std::size_t>(*entry.field), value.empty());
        if (!(value.empty() && values.storedBlank[index])) ApplyFieldRule(*entry.field, value);
        Store(record, *entry.field, value);
    }
    // A row of an exported sheet (it has an Id) brings back the Last Sent
    // of a shop whose parts are no date (typed by hand long ago) as its
    // export wrote them.
    const bool exported = !TrimBlanks(bytes_[static_cast<std::size_t>(CsvColumn::Id)]).empty();
    std::string dateProblem;
    if (!StoreLastSent(wording_.names[static_cast<std::size_t>(CsvColumn::LastSent)],
                       bytes_[static_cast<std::size_t>(CsvColumn::LastSent)], exported, record, dateProblem)) {
        ReportValueProblem(values, line, CsvColumn::LastSent, dateProblem);
        ok = false;
    }
    return ok;
}

std::optional<char> ImportCheck::StoreStatus(const ImportValues& values, std::int64_t line, RecordBytes& record) {
    std::string status(TrimTrailingBlanks(bytes_[static_cast<std::size_t>(CsvColumn::Status)]));
    if (status.empty()) status = "N";
    if (status.size() == 1) status[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(status[0])));
    if (status != "N" && status != "D" && status != "Y") {
        ReportValueProblem(values, line, CsvColumn::Status,
                           std::string(wording_.names[static_cast<std::size_t>(CsvColumn::Status)]) + " \"" +
                               Cp437TextToUtf8(status) + "\" is not N, D or Y");
        return std::nullopt;
    }
    Store(record, Field::Status, status);
    return status[0];
}

std::optional<int> ImportCheck::ChooseStateFile(const ImportValues& values, std::int64_t line) {
    if (settings_.stateOverride) return settings_.stateOverride;
    const std::string& list = bytes_[static_cast<std::size_t>(CsvColumn::List)];
    const CsvColumn from = TrimTrailingBlanks(list).empty() ? CsvColumn::State : CsvColumn::List;
    const std::string code(TrimTrailingBlanks(bytes_[static_cast<std::size_t>(from)]));
    const std::optional<int> state = FindStateByCode(code);
    if (!state)
        ReportValueProblem(values, line, from,
                           code.empty() ? std::string(wording_.noState)
                                        : std::string(wording_.names[static_cast<std::size_t>(from)]) + " \"" +
                                              Cp437TextToUtf8(code) + "\" is not the code of a state file");
    return state;
}

std::optional<std::optional<Uuid>> ImportCheck::StoreId(const ImportValues& values, std::int64_t line) {
    const std::string_view given = TrimBlanks(bytes_[static_cast<std::size_t>(CsvColumn::Id)]);
    if (given.empty()) return std::optional<Uuid>();
    std::string_view text = given;
    if (StartsWithLetters(text, kUuidUrnPrefix)) text.remove_prefix(kUuidUrnPrefix.size());
    Uuid uuid{};
    std::size_t digits = 0;
    bool isUuid = text.size() == kUuidCharacters;
    for (std::size_t k = 0; isUuid && k < text.size(); ++k) {
        if (k == 8 || k == 13 || k == 18 || k == 23) {
            isUuid = text[k] == '-';
            continue;
        }
        const int digit = HexDigitValue(text[k]);
        isUuid = digit >= 0;
        uuid[digits / 2] = static_cast<std::uint8_t>(uuid[digits / 2] << 4 | std::max(digit, 0));
        ++digits;
    }
    if (isUuid) return std::optional<Uuid>(uuid);
    ReportValueProblem(values, line, CsvColumn::Id,
                       std::string(wording_.names[static_cast<std::size_t>(CsvColumn::Id)]) + " \"" +
                           Cp437TextToUtf8(std::string(given)) +
                           "\" is not a shop's Id (urn:uuid: and 36 characters); a new shop's is left empty");
    return std::nullopt;
}

std::string IdText(const RowFacts& row) { return row.id ? UuidUrn(UuidText(*row.id)) : std::string(); }

ImportPlan GatherImport(const std::function<ImportTally(const ImportSink&)>& read) {
    ImportPlan plan;
    const ImportSink sink{
        .row = [&](const ImportRow& row) { plan.rows.push_back(row); },
        .problem = [&](const ImportProblem& problem) { plan.problems.push_back(problem); },
        .leftOut = [&](std::int64_t, int, const std::string& name) { plan.leftOut.push_back(name); },
    };
    plan.tally = read(sink);
    plan.deletedRows = plan.tally.deletedRows;
    return plan;
}

}  // namespace vocatrek::cli
