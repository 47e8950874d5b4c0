// Reading an import CSV, on arbitrary bytes.
// Properties:
//  - every problem names a line of the input (from 1) and a column (0 for
//    the whole row), and a rejected input yields no problem-free plan;
//  - every accepted row is stored by the field rules: Name and State hold
//    no small a to z, Attention, Phone and Fax are never blank, Status is
//    N or D, and the state is one of the table;
//  - the accepted records exported again and read back are the same.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/CsvExport.h"
#include "cli/CsvImport.h"
#include "fuzz/FuzzCheck.h"
#include "store/StateTable.h"

namespace {

using namespace vocatrek;

bool HasSmallLetters(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool Blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view csv(reinterpret_cast<const char*>(data), size);
    const int lines = 1 + static_cast<int>(std::count(csv.begin(), csv.end(), '\n'));
    const cli::ImportPlan plan = cli::ReadImportCsv(csv, std::nullopt);
    for (const cli::ImportProblem& problem : plan.problems) {
        FUZZ_CHECK(problem.line >= 1 && problem.line <= lines);
        FUZZ_CHECK(problem.column >= 0);
        FUZZ_CHECK(!problem.message.empty());
    }
    if (!plan.problems.empty()) return 0;

    std::string again;
    cli::AppendCsvHeader(again);
    for (const cli::ImportRow& row : plan.rows) {
        FUZZ_CHECK(row.line >= 2 && row.line <= lines);
        FUZZ_CHECK(row.state >= 0 && row.state < kStateCount);
        const JobShopRecord record = UnpackRecord(row.record);
        FUZZ_CHECK(!HasSmallLetters(record[Field::Name]) && !HasSmallLetters(record[Field::State]));
        FUZZ_CHECK(!Blank(record[Field::Attention]) && !Blank(record[Field::Phone]) && !Blank(record[Field::Fax]));
        FUZZ_CHECK(record[Field::Status] == "N" || record[Field::Status] == "D");
        cli::AppendCsvRow(again, kStateTable[static_cast<std::size_t>(row.state)].code(), row.record);
    }
    const cli::ImportPlan reread = cli::ReadImportCsv(again, std::nullopt);
    FUZZ_CHECK(reread.problems.empty());
    FUZZ_CHECK(reread.rows.size() == plan.rows.size());
    for (std::size_t k = 0; k < plan.rows.size(); ++k) {
        FUZZ_CHECK(reread.rows[k].record == plan.rows[k].record);
        FUZZ_CHECK(reread.rows[k].state == plan.rows[k].state);
    }
    return 0;
}
