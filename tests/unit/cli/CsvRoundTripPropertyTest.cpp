// Export then import gives back the records exported, whatever their
// fields hold: commas, quotes, leading blanks, accents, every byte a
// field can be given. (A control byte is no such byte: the field editor
// refuses it, and import makes a tab or line break one space and refuses
// the rest; CsvImportTest has those.)

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include "cli/csv/CsvExport.h"
#include "cli/csv/CsvImport.h"
#include "store/history/ContactHistory.h"
#include "store/records/FieldRules.h"
#include "store/records/StateTable.h"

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

}  // namespace
}  // namespace vocatrek::cli
