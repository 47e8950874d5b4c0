// Export then import gives back the records exported, whatever their
// fields hold: commas, quotes, line breaks, leading blanks, accents.

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include "cli/CsvExport.h"
#include "cli/CsvImport.h"
#include "store/FieldRules.h"
#include "store/StateTable.h"

namespace vocatrek::cli {
namespace {

// Every byte but NUL (shown, and so exported, as a blank): the control
// bytes travel as their glyphs, tab, CR and LF as themselves.
rc::Gen<char> FieldByte() {
    return rc::gen::oneOf(rc::gen::elementOf(std::string(",\"\r\n ;\\")),
                          rc::gen::map(rc::gen::inRange(0x01, 0x80), [](int b) { return static_cast<char>(b); }),
                          rc::gen::map(rc::gen::inRange(0x80, 0x100), [](int b) { return static_cast<char>(b); }));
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
    for (const RecordBytes& record : records) AppendCsvRow(csv, code, record);

    const ImportPlan plan = ReadImportCsv(csv, std::nullopt);
    RC_ASSERT(plan.problems.empty());
    RC_ASSERT(plan.rows.size() == records.size());
    for (std::size_t k = 0; k < records.size(); ++k) {
        RC_ASSERT(plan.rows[k].state == state);
        RC_ASSERT(plan.rows[k].record == records[k]);
    }
}

}  // namespace
}  // namespace vocatrek::cli
