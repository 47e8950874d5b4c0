// Reading vCards, on arbitrary bytes: the first byte chooses the settings
// (no encoding, cp1252 or UTF-16 by name; a state for every card or
// none), the rest is the file.
// Properties:
//  - every problem names a line of the input (from 1, at most the last
//    line the reading reached) and no column, and a rejected input yields
//    no problem-free plan;
//  - every accepted card is stored by the field rules: Name and State
//    hold no small a to z, Status is N or D, the state is one of the
//    table, no field holds a control byte, and no Zip is one to four
//    digits;
//  - each accepted record written as a card again and read back is the
//    same record of the same state.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "store/records/ShopIds.h"
#include "cli/vcard/VcardExport.h"
#include "cli/vcard/VcardImport.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/ImportFuzzChecks.h"
#include "store/records/StateTable.h"

namespace {

using namespace vocatrek;
using fuzz::HasControlBytes;
using fuzz::HasSmallLetters;
using fuzz::LineCount;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t choice = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    constexpr const char* kEncodings[] = {"", "", "cp1252", "UTF-16LE"};
    cli::ImportSettings settings;
    settings.encoding = kEncodings[choice & 3];
    if ((choice & 4) != 0) settings.stateOverride = (choice >> 3) % kStateCount;
    const cli::ImportPlan plan = cli::ReadImportVcards(text, settings);
    // In UTF-8 the lines of the bytes are the lines of the text.
    const std::int64_t lines = settings.encoding.empty() ? LineCount(text) : INT64_MAX;
    for (const cli::ImportProblem& problem : plan.problems) {
        FUZZ_CHECK(problem.line >= 1 && problem.line <= lines && problem.line <= plan.tally.lines);
        FUZZ_CHECK(problem.column == 0);
        FUZZ_CHECK(!problem.message.empty());
    }
    FUZZ_CHECK(plan.tally.problems == static_cast<std::int64_t>(plan.problems.size()));
    if (!plan.problems.empty()) return 0;

    ShopIds uuids;
    for (const cli::ImportRow& row : plan.rows) {
        FUZZ_CHECK(row.line >= 1 && row.line <= lines);
        FUZZ_CHECK(row.state >= 0 && row.state < kStateCount);
        const JobShopRecord record = UnpackRecord(row.record);
        FUZZ_CHECK(!HasSmallLetters(record[Field::Name]) && !HasSmallLetters(record[Field::State]));
        FUZZ_CHECK(record[Field::Status] == "N" || record[Field::Status] == "D");
        for (int f = 0; f < kFieldCount; ++f) FUZZ_CHECK(!HasControlBytes(record.fields[static_cast<std::size_t>(f)]));
        const std::string zip = record[Field::Zip].substr(0, record[Field::Zip].find_last_not_of(' ') + 1);
        FUZZ_CHECK(!(zip.size() >= 1 && zip.size() <= 4 && zip.find_first_not_of("0123456789") == std::string::npos));

        const std::string_view code = kStateTable[static_cast<std::size_t>(row.state)].code();
        std::string card;
        cli::AppendVcard(card, code, row.record, uuids.Assign(code, row.record));
        const cli::ImportPlan again = cli::ReadImportVcards(card);
        FUZZ_CHECK(again.problems.empty());
        FUZZ_CHECK(again.rows.size() == 1);
        FUZZ_CHECK(again.rows[0].record == row.record);
        FUZZ_CHECK(again.rows[0].state == row.state);
    }
    return 0;
}
