// Reading an import CSV, on arbitrary bytes, through every path of the
// reader: the first byte chooses the settings (no encoding, cp1252 or
// UTF-16 by name; unknown columns refused or left out), the rest is the
// file.
// Properties:
//  - every problem names a line of the input (from 1) and a column (0 for
//    the whole row), and a rejected input yields no problem-free plan;
//  - every accepted row is stored by the field rules: Name and State hold
//    no small a to z, Attention, Phone and Fax are never blank, Status is
//    N or D (or Y, for the shop of the row's Id to be marked deleted), an
//    Id is "urn:uuid:" and 36 characters, the state is one of the table,
//    no field holds a control byte, and no Zip is one to four digits;
//  - the accepted records exported again and read back are the same.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/csv/CsvExport.h"
#include "cli/csv/CsvImport.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/ImportFuzzChecks.h"
#include "store/records/StateTable.h"

namespace {

using namespace vocatrek;
using fuzz::HasControlBytes;
using fuzz::HasSmallLetters;
using fuzz::LineCount;

bool Blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t choice = data[0];
    const std::string_view csv(reinterpret_cast<const char*>(data) + 1, size - 1);
    constexpr const char* kEncodings[] = {"", "", "cp1252", "UTF-16LE"};
    cli::ImportSettings settings;
    settings.encoding = kEncodings[choice & 3];
    settings.ignoreUnknown = (choice & 4) != 0;
    const cli::ImportPlan plan = cli::ReadImportCsv(csv, std::nullopt, settings);
    // In UTF-8 the lines of the bytes are the lines of the text.
    const std::int64_t lines = settings.encoding.empty() ? LineCount(csv) : INT64_MAX;
    for (const cli::ImportProblem& problem : plan.problems) {
        FUZZ_CHECK(problem.line >= 1 && problem.line <= lines);
        FUZZ_CHECK(problem.column >= 0);
        FUZZ_CHECK(!problem.message.empty());
    }
    FUZZ_CHECK(plan.tally.problems == static_cast<std::int64_t>(plan.problems.size()));
    if (!plan.problems.empty()) return 0;

    std::string again;
    cli::AppendCsvHeader(again);
    for (const cli::ImportRow& row : plan.rows) {
        FUZZ_CHECK(row.line >= 2 && row.line <= lines);
        FUZZ_CHECK(row.state >= 0 && row.state < kStateCount);
        const JobShopRecord record = UnpackRecord(row.record);
        FUZZ_CHECK(!HasSmallLetters(record[Field::Name]) && !HasSmallLetters(record[Field::State]));
        FUZZ_CHECK(!Blank(record[Field::Attention]) && !Blank(record[Field::Phone]) && !Blank(record[Field::Fax]));
        FUZZ_CHECK(record[Field::Status] == "N" || record[Field::Status] == "D" ||
                   (record[Field::Status] == "Y" && row.markedDeleted && row.id));
        for (int f = 0; f < kFieldCount; ++f) FUZZ_CHECK(!HasControlBytes(record.fields[static_cast<std::size_t>(f)]));
        const std::string zip = record[Field::Zip].substr(0, record[Field::Zip].find_last_not_of(' ') + 1);
        FUZZ_CHECK(!(zip.size() >= 1 && zip.size() <= 4 && zip.find_first_not_of("0123456789") == std::string::npos));
        FUZZ_CHECK(cli::IdText(row).size() == (row.id ? cli::kCsvIdLength : 0));
        cli::AppendCsvRow(again, kStateTable[static_cast<std::size_t>(row.state)].code(), row.record, cli::IdText(row));
    }
    const cli::ImportPlan reread = cli::ReadImportCsv(again, std::nullopt);
    FUZZ_CHECK(reread.problems.empty());
    FUZZ_CHECK(reread.rows.size() == plan.rows.size());
    for (std::size_t k = 0; k < plan.rows.size(); ++k) {
        FUZZ_CHECK(reread.rows[k].record == plan.rows[k].record);
        FUZZ_CHECK(reread.rows[k].state == plan.rows[k].state);
        FUZZ_CHECK(reread.rows[k].id == plan.rows[k].id);
        FUZZ_CHECK(reread.rows[k].markedDeleted == plan.rows[k].markedDeleted);
    }
    return 0;
}
