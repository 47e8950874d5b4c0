// Export then import gives back the records exported, whatever their
// fields hold: commas, quotes, leading blanks, accents, every byte a
// field can be given. (A control byte is no such byte: the field editor
// refuses it, and import makes a tab or line break one space and refuses
// the rest; CsvImportTest has those.) And an exported sheet imported back
// into the directory it came from finds every shop by its Id and changes
// none, whatever a shop holds: fields stored blank, Last Sent parts that
// are no date, twins.

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <algorithm>
#include <sstream>

#include "cli/commands/ExportCommand.h"
#include "cli/commands/ImportCommand.h"
#include "cli/csv/CsvExport.h"
#include "cli/csv/CsvImport.h"
#include "store/history/ContactHistory.h"
#include "store/records/FieldRules.h"
#include "store/records/StateTable.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek::cli {
namespace {

// Every byte a typed field can hold: the printable ASCII and code page
// 437's upper half.
rc::Gen<char> FieldByte() {
    return rc::gen::oneOf(rc::gen::elementOf(std::string(",\" ;\\'=+-@")),
                          rc::gen::map(rc::gen::inRange(0x20, 0x7F), [](int b) { return static_cast<char>(b); }),
                          rc::gen::map(rc::gen::inRange(0x80, 0x100), [](int b) { return static_cast<char>(b); }));
}

// A Zip of one to four digits is one a spreadsheet cut short: import
// gives it back its zeros, so a stored one has them.
void AsStoredZip(std::string& zip) {
    const std::string digits = zip.substr(0, zip.find_last_not_of(' ') + 1);
    if (!digits.empty() && digits.size() < 5 && digits.find_first_not_of("0123456789") == std::string::npos)
        zip = std::string(5 - digits.size(), '0') + digits;
}

rc::Gen<std::string> FieldText(int width) {
    return rc::gen::map(rc::gen::container<std::string>(FieldByte()), [width](std::string text) {
        text.resize(std::min<std::size_t>(text.size(), static_cast<std::size_t>(width)));
        return text;
    });
}

// A record as import stores it: the field rules applied, a real date or
// none, Status N or D.
rc::Gen<RecordBytes> StoredRecord() {
    return rc::gen::exec([] {
        JobShopRecord record = BlankRecord();
        for (Field f : {Field::Name, Field::Address, Field::City, Field::State, Field::Zip, Field::Attention,
                        Field::Phone, Field::Fax, Field::Misc}) {
            std::string value = *FieldText(Spec(f).width);
            if (f == Field::Zip) AsStoredZip(value);
            ApplyFieldRule(f, value);
            record[f] = value;
        }
        if (*rc::gen::arbitrary<bool>()) {
            // One or two digits each, as typed.
            record[Field::LastSent1] = std::to_string(*rc::gen::inRange(1, 13));
            record[Field::LastSent2] = std::to_string(*rc::gen::inRange(1, 29));
            record[Field::LastSent3] = std::to_string(*rc::gen::inRange(0, 100));
        }
        record[Field::Status] = *rc::gen::elementOf(std::string("ND"));
        return PackRecord(record);
    });
}

RC_GTEST_PROP(CsvRoundTripPropertyTest, ExportThenImportGivesBackTheSameRecords, ()) {
    const auto records = *rc::gen::container<std::vector<RecordBytes>>(StoredRecord());
    const auto state = *rc::gen::inRange(0, kStateCount);
    const std::string_view code = kStateTable[static_cast<std::size_t>(state)].code();
    std::string csv;
    AppendCsvHeader(csv);
    for (const RecordBytes& record : records) AppendCsvRow(csv, code, record, ShopIdOf(code, record));

    const ImportPlan plan = ReadImportCsv(csv, std::nullopt);
    RC_ASSERT(plan.problems.empty());
    RC_ASSERT(plan.rows.size() == records.size());
    for (std::size_t k = 0; k < records.size(); ++k) {
        RC_ASSERT(plan.rows[k].state == state);
        RC_ASSERT(plan.rows[k].record == records[k]);
        RC_ASSERT(IdText(plan.rows[k]) == ShopIdOf(code, records[k]));
    }
}

// A record as a state file may hold it: Name and State in capitals (the
// field editor's rule), any other field as typed or blank (an old file's
// blank Fax), a Zip never cut short, Last Sent parts that may be no date,
// Status N or D.
rc::Gen<RecordBytes> HeldRecord() {
    return rc::gen::exec([] {
        JobShopRecord record = BlankRecord();
        for (Field f : {Field::Name, Field::Address, Field::City, Field::State, Field::Zip, Field::Attention,
                        Field::Phone, Field::Fax, Field::Misc}) {
            std::string value = *rc::gen::oneOf(rc::gen::just(std::string()), FieldText(Spec(f).width));
            if (f == Field::Zip) AsStoredZip(value);
            if (f == Field::Name || f == Field::State) ApplyFieldRule(f, value);
            record[f] = value;
        }
        // A part holds no '/', which would run into the next.
        for (Field f : {Field::LastSent1, Field::LastSent2, Field::LastSent3}) {
            std::string part = *FieldText(2);
            std::replace(part.begin(), part.end(), '/', '-');
            record[f] = part;
        }
        record[Field::Status] = *rc::gen::elementOf(std::string("ND"));
        return PackRecord(record);
    });
}

RC_GTEST_PROP(CsvRoundTripPropertyTest, AnExportedSheetImportedBackChangesNoShop, ()) {
    auto records = *rc::gen::container<std::vector<RecordBytes>>(HeldRecord());
    // Sorted, as every change of the file leaves it.
    std::sort(records.begin(), records.end(), [](const RecordBytes& a, const RecordBytes& b) {
        return std::string_view(a.data(), a.size()) < std::string_view(b.data(), b.size());
    });
    const auto state = *rc::gen::inRange(0, kStateCount);
    const std::string stateFile(kStateTable[static_cast<std::size_t>(state)].file);
    testing::TempDirectory dir;
    std::string file;
    for (const RecordBytes& record : records) file.append(record.data(), record.size());
    dir.Write(stateFile, file);
    PosixFileIo io;
    std::ostringstream sheet, out, err;
    RC_ASSERT(RunExport(io, {}, sheet, err) == kDone);
    dir.Write("in.csv", sheet.str());
    ImportOptions options;
    options.file = "in.csv";
    RC_ASSERT(RunImport(io, options, out, err) == kDone);
    RC_ASSERT(err.str() == "");
    RC_ASSERT(out.str() == (records.empty() ? "added 0 shops, 0 duplicates skipped\n"
                                            : "added 0 shops, updated 0 shops, 0 shops marked deleted, " +
                                                  std::to_string(records.size()) + " unchanged\n"));
    RC_ASSERT(dir.Read(stateFile) == file);
}

}  // namespace
}  // namespace vocatrek::cli
