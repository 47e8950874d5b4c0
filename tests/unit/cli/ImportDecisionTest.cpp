// An exported sheet edited and imported back, as a table of what a user
// does to it: a phone changed, a shop renamed (its contacts follow it), a
// row marked Y, nothing changed, an Id that names no shop, the Id column
// taken out, --update without Ids, a shop changed by another copy since
// the export (kept and told, or the sheet's edit taken beside it), a
// rename onto another shop, a shop renamed in the program since. Each
// case: the lines told, the last line, the state file and the history
// after. Then what stops an import before it writes: an Id given twice,
// a value that is no Id; and the dry run, which tells the same and
// writes nothing.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "cli/commands/ExportCommand.h"
#include "cli/commands/ImportCommand.h"
#include "store/history/ContactHistory.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/SheetRows.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek::cli {
namespace {

using testing::Bytes;
using testing::NamesIn;
using testing::RecordFile;
using testing::Shop;

const std::string kHeader = std::string(kHistoryHeader) + "\r\n";

using Sheet = testing::SheetRows;

JobShopRecord With(JobShopRecord shop, Field field, const std::string& value) {
    shop[field] = value;
    return shop;
}

struct Ran {
    int status;
    std::string out, err;
};

class ImportDecisionTest : public ::testing::Test {
protected:
    testing::TempDirectory dir;
    PosixFileIo io;
    JobShopRecord alderwick = Shop("ALDERWICK TECHNICAL SVCS"), brassfield = Shop("BRASSFIELD ENGRG SERVICES");
    JobShopRecord cascade = Shop("CASCADE DRAFTING"), dunmore = Shop("DUNMORE CAD");
    // Two contacts of BRASSFIELD; one of DUNMORE on the day of its Last
    // Sent, before the export, with its phone of that day.
    Contact brassfieldOnce = ContactOf(brassfield, {2003, 1, 1}), brassfieldTwice = ContactOf(brassfield, {2003, 1, 2});
    Contact dunmoreThen = ContactOf(dunmore, {2003, 1, 2});

    static Contact ContactOf(const JobShopRecord& shop, const CalendarDate& date) {
        return ContactWith("IL", PackRecord(shop), date, ContactMethod::Mail, "");
    }
    std::string History() const {
        return kHeader + HistoryLine(brassfieldOnce) + HistoryLine(dunmoreThen) + HistoryLine(brassfieldTwice);
    }
    void SetUp() override {
        dir.Write("IL.DAT", RecordFile({alderwick, brassfield, cascade, dunmore}));
        dir.Write(kHistoryFile, History());
    }
    Sheet Exported() {
        std::ostringstream out, err;
        EXPECT_EQ(RunExport(io, {}, out, err), kDone) << err.str();
        return Sheet(out.str());
    }
    Ran Import(const Sheet& sheet, bool update = false, bool dryRun = false) {
        dir.Write("in.csv", sheet.Csv());
        ImportOptions options;
        options.file = "in.csv";
        options.update = update;
        options.dryRun = dryRun;
        std::ostringstream out, err;
        const int status = RunImport(io, options, out, err);
        return {status, out.str(), err.str()};
    }
    // The bytes of a shop as the file holds it now, by the start of its name.
    std::string Now(const std::string& name) const {
        for (const JobShopRecord& r : testing::RecordsIn(dir.Read("IL.DAT")))
            if (r[Field::Name].substr(0, name.size()) == name) return Bytes(r);
        return {};
    }
    // Another copy changes a shop in the file (the program saves it in place).
    void OtherCopySaves(const JobShopRecord& before, const JobShopRecord& after) const {
        std::string file = dir.Read("IL.DAT");
        file.replace(file.find(testing::Bytes(before)), kRecordBytes, testing::Bytes(after));
        dir.Write("IL.DAT", file);
    }
};

TEST_F(ImportDecisionTest, EachEditOfTheSheetComesBackToTheShopItCameFrom) {
    const JobShopRecord dunmoreSince =
        With(With(With(With(dunmore, Field::Phone, "(217) 555-0999"), Field::LastSent1, "06"), Field::LastSent2, "01"),
             Field::LastSent3, "24");
    const std::string dunmoreKept =
        "IL DUNMORE CAD: Phone (217) 555-0999 kept, changed since the export (the sheet has (217) 555-0100)\n"
        "IL DUNMORE CAD: LastSent 06/01/24 kept, later than the sheet's 01/02/03\n";
    struct Case {
        const char* what;
        std::function<void(Sheet&)> edit;
        std::function<void()> since;  // what another copy does after the export
        bool update;
        std::string out, err;
        std::vector<std::string> names;
    };
    const std::vector<std::string> all = {"ALDERWICK TECHNICAL SVCS", "BRASSFIELD ENGRG SERVICES", "CASCADE DRAFTING",
                                          "DUNMORE CAD"};
    const Case cases[] = {
        {"a phone changed",
         [](Sheet& s) { s.Set("ALDERWICK TECHNICAL SVCS", "Phone", "(217) 555-7777"); },
         {},
         false,
         "IL ALDERWICK TECHNICAL SVCS: Phone (217) 555-0100 \u2192 (217) 555-7777\n"
         "added 0 shops, updated 1 shop, 0 shops marked deleted, 3 unchanged\n",
         "",
         all},
        {"a shop renamed",
         [](Sheet& s) { s.Set("BRASSFIELD ENGRG SERVICES", "Name", "Brassfield Engineering Services"); },
         {},
         false,
         "IL BRASSFIELD ENGRG SERVICES: Name BRASSFIELD ENGRG SERVICES \u2192 BRASSFIELD ENGINEERING SERVICES\n"
         "added 0 shops, updated 1 shop, 0 shops marked deleted, 3 unchanged, 2 contacts moved with their shops\n",
         "",
         {"ALDERWICK TECHNICAL SVCS", "BRASSFIELD ENGINEERING SERVICES", "CASCADE DRAFTING", "DUNMORE CAD"}},
        {"a row marked Y",
         [](Sheet& s) { s.Set("CASCADE DRAFTING", "Status", "y"); },
         {},
         false,
         "IL CASCADE DRAFTING: marked deleted\nadded 0 shops, updated 0 shops, 1 shop marked deleted, 3 unchanged\n",
         "",
         {"ALDERWICK TECHNICAL SVCS", "BRASSFIELD ENGRG SERVICES", "DUNMORE CAD"}},
        {"nothing changed", [](Sheet&) {}, {}, false,
         "added 0 shops, updated 0 shops, 0 shops marked deleted, 4 unchanged\n", "", all},
        {"Ids that name no shop: the row of a listed shop, a new one, one marked Y",
         [](Sheet& s) {
             const std::string foreign = ShopIdOf("IL", PackRecord(Shop("ALDERWICK OLD NAME")));
             s.Set("ALDERWICK TECHNICAL SVCS", "Id", foreign);
             s.AddLike("CASCADE DRAFTING", {{"Name", "EASTGATE CAD"}, {"Id", ShopIdOf("IL", PackRecord(Shop("X")))}});
             s.AddLike("CASCADE DRAFTING",
                       {{"Name", "GONE SINCE"}, {"Status", "Y"}, {"Id", ShopIdOf("IL", PackRecord(Shop("Y")))}});
         },
         {},
         false,
         "added 1 shop (IL 1), updated 0 shops, 0 shops marked deleted, 3 unchanged, 1 duplicate skipped, "
         "1 row marked deleted skipped\n",
         "vocatrek: in.csv:2: skipped, the same Name and Zip as a shop in IL.DAT\n",
         {"ALDERWICK TECHNICAL SVCS", "BRASSFIELD ENGRG SERVICES", "CASCADE DRAFTING", "DUNMORE CAD", "EASTGATE CAD"}},
        {"the Id column taken out: as before Ids",
         [](Sheet& s) {
             s.Drop("Id");
             s.Set("ALDERWICK TECHNICAL SVCS", "Phone", "(217) 555-7777");
         },
         {},
         false,
         "added 0 shops, 4 duplicates skipped\n",
         "vocatrek: in.csv:2: skipped, the same Name and Zip as a shop in IL.DAT\n"
         "vocatrek: in.csv:3: skipped, the same Name and Zip as a shop in IL.DAT\n"
         "vocatrek: in.csv:4: skipped, the same Name and Zip as a shop in IL.DAT\n"
         "vocatrek: in.csv:5: skipped, the same Name and Zip as a shop in IL.DAT\n",
         all},
        {"--update without Ids",
         [](Sheet& s) {
             s.Drop("Id");
             s.Set("ALDERWICK TECHNICAL SVCS", "Phone", "(217) 555-7777");
         },
         {},
         true,
         "IL ALDERWICK TECHNICAL SVCS: Phone (217) 555-0100 \u2192 (217) 555-7777\n"
         "added 0 shops, updated 1 shop, 0 shops marked deleted, 3 unchanged\n",
         "",
         all},
        {"changed by another copy since the export, the row as exported",
         [](Sheet&) {},
         [&] { OtherCopySaves(dunmore, dunmoreSince); },
         false,
         dunmoreKept + "added 0 shops, updated 0 shops, 0 shops marked deleted, 4 unchanged\n",
         "",
         all},
        {"changed by another copy since the export, another field edited in the sheet",
         [](Sheet& s) { s.Set("DUNMORE CAD", "Fax", "(217) 555-0888"); },
         [&] { OtherCopySaves(dunmore, dunmoreSince); },
         false,
         "IL DUNMORE CAD: Fax (217) 555-0199 \u2192 (217) 555-0888\n" + dunmoreKept +
             "added 0 shops, updated 1 shop, 0 shops marked deleted, 3 unchanged\n",
         "",
         all},
        {"renamed onto another listed shop",
         [](Sheet& s) { s.Set("ALDERWICK TECHNICAL SVCS", "Name", "CASCADE DRAFTING"); },
         {},
         false,
         "added 0 shops, updated 0 shops, 0 shops marked deleted, 3 unchanged, 1 duplicate skipped\n",
         "vocatrek: in.csv:2: skipped, the same Name and Zip as a shop in IL.DAT\n",
         all},
        {"renamed in the program since the export: its row is a new shop",
         [](Sheet&) {},
         [&] { OtherCopySaves(cascade, With(cascade, Field::Name, "CASCADE DESIGN")); },
         false,
         "added 1 shop (IL 1), updated 0 shops, 0 shops marked deleted, 3 unchanged\n",
         "",
         {"ALDERWICK TECHNICAL SVCS", "BRASSFIELD ENGRG SERVICES", "CASCADE DESIGN", "CASCADE DRAFTING",
          "DUNMORE CAD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Sheet sheet = Exported();
        c.edit(sheet);
        if (c.since) c.since();
        const Ran ran = Import(sheet, c.update);
        EXPECT_EQ(ran.status, kDone);
        EXPECT_EQ(ran.out, c.out);
        EXPECT_EQ(ran.err, c.err);
        std::vector<std::string> names = NamesIn(dir.Read("IL.DAT"));
        EXPECT_EQ(names, c.names);
    }
}

// What the table's cases do to the records and the history, beyond the
// names: the field taken, the other copy's kept, the renamed shop's lines
// under its new Id.
TEST_F(ImportDecisionTest, TheFieldsTakenAndKeptAndTheRenamedShopsLinesAreAsTold) {
    Sheet sheet = Exported();
    sheet.Set("ALDERWICK TECHNICAL SVCS", "Phone", "(217) 555-7777");
    sheet.Set("BRASSFIELD ENGRG SERVICES", "Name", "BRASSFIELD ENGINEERING SERVICES");
    sheet.Set("DUNMORE CAD", "Fax", "(217) 555-0888");
    const JobShopRecord dunmoreSince = With(dunmore, Field::Phone, "(217) 555-0999");
    OtherCopySaves(dunmore, dunmoreSince);
    ASSERT_EQ(Import(sheet).status, kDone);
    EXPECT_EQ(Now("ALDERWICK"), Bytes(With(alderwick, Field::Phone, "(217) 555-7777")));
    EXPECT_EQ(Now("DUNMORE"), Bytes(With(dunmoreSince, Field::Fax, "(217) 555-0888")));
    const JobShopRecord renamed = With(brassfield, Field::Name, "BRASSFIELD ENGINEERING SERVICES");
    EXPECT_EQ(Now("BRASSFIELD"), Bytes(renamed));
    auto moved = [&](Contact c) {
        c.shopId = ShopIdOf("IL", PackRecord(renamed));
        return HistoryLine(c);
    };
    EXPECT_EQ(dir.Read(kHistoryFile), kHeader + moved(brassfieldOnce) + HistoryLine(dunmoreThen) + moved(brassfieldTwice));
}

TEST_F(ImportDecisionTest, ADryRunTellsEveryChangeAndWritesNothing) {
    Sheet sheet = Exported();
    sheet.Set("ALDERWICK TECHNICAL SVCS", "Phone", "(217) 555-7777");
    sheet.Set("ALDERWICK TECHNICAL SVCS", "City", "PEORIA");
    sheet.Set("CASCADE DRAFTING", "Status", "Y");
    const std::string before = dir.Read("IL.DAT");
    const Ran dry = Import(sheet, false, true);
    EXPECT_EQ(dry.status, kDone);
    EXPECT_EQ(dry.out,
              "IL ALDERWICK TECHNICAL SVCS: City SPRINGFIELD \u2192 PEORIA\n"
              "IL ALDERWICK TECHNICAL SVCS: Phone (217) 555-0100 \u2192 (217) 555-7777\n"
              "IL CASCADE DRAFTING: marked deleted\n"
              "would add 0 shops, would update 1 shop, would mark 1 shop deleted, 2 unchanged\n");
    EXPECT_EQ(dir.Read("IL.DAT"), before);
    EXPECT_EQ(dir.Read(kHistoryFile), History());
}

TEST_F(ImportDecisionTest, AnIdGivenTwiceOrAValueThatIsNoIdStopsTheImportBeforeItWrites) {
    struct Case {
        const char* what;
        std::function<void(Sheet&)> edit;
        std::string err;
    };
    const Case cases[] = {
        {"a row copied with its Id",
         [](Sheet& s) { s.AddLike("CASCADE DRAFTING", {{"Name", "CASCADE WEST"}}); },
         "vocatrek: in.csv:6: the same Id as line 4; a new shop's Id is left empty\n"
         "vocatrek: nothing imported: 1 problem in in.csv\n"},
        {"no Id",
         [](Sheet& s) { s.Set("CASCADE DRAFTING", "Id", "cascade"); },
         "vocatrek: in.csv:4:13: Id \"cascade\" is not a shop's Id (urn:uuid: and 36 characters); a new shop's is "
         "left empty\n"
         "vocatrek: nothing imported: 1 problem in in.csv\n"},
    };
    const std::string before = dir.Read("IL.DAT");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sheet sheet = Exported();
        c.edit(sheet);
        const Ran ran = Import(sheet);
        EXPECT_EQ(ran.status, kFailed);
        EXPECT_EQ(ran.out, "");
        EXPECT_EQ(ran.err, c.err);
        EXPECT_EQ(dir.Read("IL.DAT"), before);
    }
    // In either case and in capitals, with or without its urn:uuid:, an
    // Id is the same Id.
    Sheet sheet = Exported();
    std::string id = sheet.Row("CASCADE DRAFTING")[sheet.Column("Id")];
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    sheet.Set("CASCADE DRAFTING", "Id", id.substr(9));
    sheet.Set("CASCADE DRAFTING", "Misc", "NEW WORK");
    EXPECT_EQ(Import(sheet).out,
              "IL CASCADE DRAFTING: Misc CAD DRAFTING \u2192 NEW WORK\n"
              "added 0 shops, updated 1 shop, 0 shops marked deleted, 3 unchanged\n");
}

}  // namespace
}  // namespace vocatrek::cli
