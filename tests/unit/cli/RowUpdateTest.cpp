// The rule of a listed shop updated from a row, field by field: a field
// the row leaves out is kept; Name and Zip are the row's; LastSent never
// goes back and an empty cell never clears it; a field the row holds as
// the contact history last saw it, where the shop holds another now, is
// kept as changed since the export; any other difference is taken.

#include "cli/input/RowUpdate.h"

#include <gtest/gtest.h>

#include "tests/support/JobShopRecords.h"

namespace vocatrek::cli {
namespace {

using testing::Shop;

JobShopRecord With(JobShopRecord shop, Field field, const std::string& value) {
    shop[field] = value;
    return shop;
}

JobShopRecord Sent(JobShopRecord shop, const std::string& mm, const std::string& dd, const std::string& yy) {
    shop[Field::LastSent1] = mm;
    shop[Field::LastSent2] = dd;
    shop[Field::LastSent3] = yy;
    return shop;
}

ImportRow RowOf(const JobShopRecord& record, bool everyColumn = true) {
    ImportRow row;
    row.record = PackRecord(record);
    if (everyColumn) row.given.SetAll();
    return row;
}

// A row whose Fax cell was empty: the field rules made it None.
ImportRow EmptyFax(const JobShopRecord& record) {
    ImportRow row = RowOf(With(record, Field::Fax, "None"));
    row.emptyCell.Set(static_cast<std::size_t>(Field::Fax));
    return row;
}

// The texts of what was changed and kept, and the bytes after: the
// shop's, but for each field changed, the row's.
void ExpectUpdate(const JobShopRecord& now, const JobShopRecord& row, const RowUpdate& update,
                  const std::vector<std::string>& expectChanged, const std::vector<std::string>& expectKept) {
    std::vector<std::string> changed, kept;
    for (const FieldChange& change : update.changed) changed.push_back(ChangeText(change));
    for (const FieldKept& k : update.kept) kept.push_back(KeptText(k));
    EXPECT_EQ(changed, expectChanged);
    EXPECT_EQ(kept, expectKept);
    RecordBytes expected = PackRecord(now);
    for (const FieldChange& change : update.changed) {
        const std::vector<Field> fields = change.field == Field::LastSent1
                                              ? std::vector<Field>{Field::LastSent1, Field::LastSent2, Field::LastSent3}
                                              : std::vector<Field>{change.field};
        for (const Field f : fields) {
            const FieldSpec& spec = Spec(f);
            std::copy_n(PackRecord(row).begin() + spec.offset, spec.width, expected.begin() + spec.offset);
        }
    }
    EXPECT_EQ(update.after, expected);
}

TEST(RowUpdateTest, EachFieldIsTakenKeptOrToldKeptByWhatIsKnownOfIt) {
    const JobShopRecord shop = Shop("ACME");  // Phone (217) 555-0100, sent 01/02/03
    const JobShopRecord earlier = With(shop, Field::Phone, "(217) 555-0001");
    const Contact then = ContactWith("IL", PackRecord(earlier), {2003, 1, 1}, ContactMethod::Mail, "");
    struct Case {
        const char* what;
        JobShopRecord now, row;
        bool everyColumn;
        const Contact* baseline;
        std::vector<std::string> changed, kept;
    };
    const Case cases[] = {
        {"a new phone", shop, With(shop, Field::Phone, "(217) 555-7777"), true, nullptr,
         {"Phone (217) 555-0100 \u2192 (217) 555-7777"}, {}},
        {"the same row", shop, shop, true, &then, {}, {}},
        {"a column the input does not have", shop, With(shop, Field::Phone, "(217) 555-7777"), false, nullptr, {}, {}},
        {"a rename, Zip too", shop, With(With(shop, Field::Name, "ACME WORKS"), Field::Zip, "62702"), true, &then,
         {"Name ACME \u2192 ACME WORKS", "Zip 62701 \u2192 62702"}, {}},
        {"the row as the history saw it, the shop changed since", shop, earlier, true, &then, {},
         {"Phone (217) 555-0100 kept, changed since the export (the sheet has (217) 555-0001)"}},
        {"the shop as the history saw it, the row edited", earlier, shop, true, &then,
         {"Phone (217) 555-0001 \u2192 (217) 555-0100"}, {}},
        {"both changed since the history saw it: the row's", With(shop, Field::Phone, "(217) 555-0002"),
         With(shop, Field::Phone, "(217) 555-0003"), true, &then, {"Phone (217) 555-0002 \u2192 (217) 555-0003"}, {}},
        {"no history: the row's", shop, earlier, true, nullptr, {"Phone (217) 555-0100 \u2192 (217) 555-0001"}, {}},
        {"Misc, which no history keeps", shop, With(shop, Field::Misc, "NEW WORK"), true, &then,
         {"Misc CAD DRAFTING \u2192 NEW WORK"}, {}},
        {"a blank Misc", shop, With(shop, Field::Misc, ""), true, nullptr, {"Misc CAD DRAFTING \u2192 (blank)"}, {}},
        {"a later date", shop, Sent(shop, "06", "01", "24"), true, nullptr, {"LastSent 01/02/03 \u2192 06/01/24"}, {}},
        {"an earlier date", Sent(shop, "06", "01", "24"), shop, true, nullptr, {},
         {"LastSent 06/01/24 kept, later than the sheet's 01/02/03"}},
        {"an empty date cell", shop, Sent(shop, "", "", ""), true, nullptr, {}, {}},
        {"a date where the shop has none that is a date", Sent(shop, "99", "", ""), shop, true, nullptr,
         {"LastSent 99// \u2192 01/02/03"}, {}},
        {"parts that are no date, as the shop has them", Sent(shop, "99", "", ""), Sent(shop, "99", "", ""), true,
         nullptr, {}, {}},
        {"parts that are no date where the shop has a date", shop, Sent(shop, "13", "45", "24"), true, nullptr, {},
         {"LastSent 01/02/03 kept, the sheet's 13/45/24 is no date"}},
        {"a status", shop, With(shop, Field::Status, "D"), true, nullptr, {"Status N \u2192 D"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportRow row = RowOf(c.row, c.everyColumn);
        const RowUpdate update = UpdateFromRow(PackRecord(c.now), row.record, row, c.baseline);
        ExpectUpdate(c.now, c.row, update, c.changed, c.kept);
    }
    // An empty cell of a field stored blank, as the export wrote it: the
    // field stays blank; of a field that is not, it takes the default.
    const JobShopRecord noFax = With(shop, Field::Fax, "");
    const ImportRow emptyFax = EmptyFax(noFax);
    const RowUpdate blank = UpdateFromRow(PackRecord(noFax), emptyFax.record, emptyFax, nullptr);
    EXPECT_TRUE(blank.changed.empty());
    EXPECT_EQ(blank.after, PackRecord(noFax));
    const ImportRow withoutFax = EmptyFax(shop);
    const RowUpdate cleared = UpdateFromRow(PackRecord(shop), withoutFax.record, withoutFax, nullptr);
    ASSERT_EQ(cleared.changed.size(), 1u);
    EXPECT_EQ(ChangeText(cleared.changed[0]), "Fax (217) 555-0199 \u2192 None");
}

}  // namespace
}  // namespace vocatrek::cli
