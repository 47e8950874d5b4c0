// The shops through spreadsheet programs nobody here wrote, and back: the
// workbook of `export --format xlsx` read by openpyxl, and the CSV and the
// workbook opened and saved by LibreOffice (headless) and imported again
// into the directory they came from, which adds no shop and finds each
// shop by its Id; then the workbook edited by openpyxl as a user edits
// it (a phone, a name, a row marked Y, a new row, the Id column taken
// out), saved as CSV by LibreOffice and imported: each edit comes back
// to its shop, as the unit tests' table of the same cases says
// (tests/unit/cli/ImportDecisionTest.cpp). LibreOffice is not needed to
// build or test Vocatrek: without it those cases are skipped with one
// line saying so.

#include <gtest/gtest.h>

#include <filesystem>

#include "store/history/ContactHistory.h"
#include "support/Spawn.h"
#include "tests/support/Files.h"
#include "tests/support/JobShopRecords.h"

namespace vocatrek::e2e {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;

const std::string kVocatrek = std::string(VOCATREK_BIN_DIR) + "/vocatrek";
const std::string kReadXlsx = std::string(VOCATREK_SOURCE_DIR) + "/tests/e2e/spreadsheet/read_xlsx.py";
const std::string kEditXlsx = std::string(VOCATREK_SOURCE_DIR) + "/tests/e2e/spreadsheet/edit_xlsx.py";

// A Massachusetts shop; sent is the date of the last résumé as MMDDYY.
JobShopRecord Shop(const std::string& name, const std::string& city, const std::string& zip,
                   const std::string& misc, const std::string& sent) {
    return testing::Record({.name = name, .address = "12 MAIN ST", .city = city, .state = "MA", .zip = zip,
                            .attention = "D. KIRKEBY", .phone = "(508) 555-0100", .fax = "None",
                            .lastSent1 = sent.substr(0, 2), .lastSent2 = sent.substr(2, 2),
                            .lastSent3 = sent.substr(4, 2), .misc = misc});
}

// What a spreadsheet is hardest on: zip codes with leading zeros, accents
// (code page 437 bytes), cells that look like formulas, numbers or dates,
// a shop never sent a résumé.
std::string Massachusetts() {
    return Bytes(Shop("ALDERWICK DESIGN", "BOSTON", "01607", "=SUM(1;2)", "031824")) +
           Bytes(Shop("BL\x9A" "HER CAD", "WORCESTER", "00501", "+1 555 0100", "120199")) +  // Ü
           Bytes(Shop("CORVANE ENGRG", "LOWELL", "02134", "-THE BEST-", "      ")) +
           Bytes(Shop("D\x82J\x85 VU", "SPRINGFIELD", "01103", "@HOME 1/2", "010203"));      // é, à
}

class SpreadsheetRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testing::FreshTestDirectory("sheet");
        fs::create_directories(dir / "data");
        testing::WriteFile(dir / "data" / "MA.DAT", Massachusetts());
    }
    void TearDown() override { fs::remove_all(dir); }

    SpawnResult Vocatrek(std::vector<std::string> args) {
        args.insert(args.begin(), {kVocatrek, "-d", (dir / "data").string()});
        return Spawn(Program(args));
    }

    // LibreOffice converting files into format in out/, in one start;
    // the converted files.
    std::vector<fs::path> Convert(const std::vector<fs::path>& files, const std::string& format,
                                  const std::string& out) {
        std::vector<std::string> args = {soffice, "-env:UserInstallation=file://" + (dir / "profile").string(),
                                         "--headless", "--convert-to", format, "--outdir", (dir / out).string()};
        for (const fs::path& file : files) args.push_back(file.string());
        SpawnSpec spec = Program(args);
        spec.env = {"HOME=" + dir.string()};
        spec.limit = std::chrono::seconds(120);
        const SpawnResult run = Spawn(spec);
        std::vector<fs::path> converted;
        for (const fs::path& file : files) {
            converted.push_back(dir / out / (file.stem().string() + "." + format.substr(0, format.find(':'))));
            EXPECT_TRUE(fs::exists(converted.back())) << run.out << run.err;
        }
        return converted;
    }
    fs::path Convert(const fs::path& file, const std::string& format, const std::string& out) {
        return Convert(std::vector<fs::path>{file}, format, out).front();
    }

    bool NeedLibreOffice() {
        soffice = FindProgram("soffice");
        return !soffice.empty();
    }

    fs::path dir;
    std::string soffice;
};

constexpr const char* kNoLibreOffice =
    "LibreOffice (soffice) is not installed: the round trip through it is not tried";

TEST_F(SpreadsheetRoundTrip, OpenpyxlReadsEveryCellAsTheTextTheCsvHolds) {
    ASSERT_EQ(Vocatrek({"export", "-o", (dir / "shops.csv").string()}).exitCode, 0);
    const SpawnResult sheet = Vocatrek({"export", "--format", "xlsx", "-o", (dir / "shops.xlsx").string()});
    ASSERT_EQ(sheet.exitCode, 0) << sheet.err;
    EXPECT_EQ(sheet.out, "");
    const SpawnResult read =
        Spawn(Program({"/usr/bin/python3", kReadXlsx, (dir / "shops.xlsx").string(), (dir / "shops.csv").string()}));
    EXPECT_EQ(read.exitCode, 0) << read.out << read.err;
    EXPECT_EQ(read.out, "ok\n") << read.err;
}

// The work-search log as a workbook for the office: every cell text, so
// a note that looks like a formula and a Zip with its zero stay as
// recorded; the same rows as the log's CSV.
TEST_F(SpreadsheetRoundTrip, TheLogsWorkbookHoldsTheContactsAsText) {
    const std::string header = "Date,State,Name,Zip,Method,Note,Address,City,Attention,Phone,Fax\r\n";
    testing::WriteFile(dir / "data" / "HISTORY.CSV",
                       header + "2026-12-21,MA,ALDERWICK DESIGN,01607,Mail,=SUM(1;2),12 MAIN ST,BOSTON,,,\r\n" +
                           "2026-12-22,MA,CORVANE ENGRG,02134,Phone,\"+1 555, asked for Pat\",,LOWELL,,,\r\n");
    const std::vector<std::string> range = {"log", "--from", "2026-12-20", "--to", "2026-12-26"};
    std::vector<std::string> xlsx = range, csv = range;
    xlsx.insert(xlsx.end(), {"--format", "xlsx", "-o", (dir / "log.xlsx").string()});
    csv.insert(csv.end(), {"--format", "csv"});
    const SpawnResult made = Vocatrek(xlsx);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(made.out, "");
    const SpawnResult text = Vocatrek(csv);
    ASSERT_EQ(text.exitCode, 0) << text.err;
    testing::WriteFile(dir / "log.csv", text.out);
    const SpawnResult read = Spawn(Program({"/usr/bin/python3", kReadXlsx, (dir / "log.xlsx").string(),
                                            (dir / "log.csv").string(), "Contacts"}));
    EXPECT_EQ(read.exitCode, 0) << read.out << read.err;
    EXPECT_EQ(read.out, "ok\n") << read.err;
}

TEST_F(SpreadsheetRoundTrip, ACsvSavedByLibreOfficeWithItsDefaultsImportsAsNoNewShop) {
    if (!NeedLibreOffice()) GTEST_SKIP() << kNoLibreOffice;
    ASSERT_EQ(Vocatrek({"export", "-o", (dir / "shops.csv").string()}).exitCode, 0);
    const fs::path saved = Convert(dir / "shops.csv", "csv", "saved");
    const SpawnResult again = Vocatrek({"import", saved.string()});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    // The zip codes came back as numbers; given back their zeros, they
    // are each shop's as its Id names it. The cell that looked like a
    // formula came back as its result, which the sheet now holds: it is
    // taken, and told (the workbook keeps such a cell as text).
    EXPECT_EQ(again.out,
              "MA ALDERWICK DESIGN: Misc =SUM(1;2) \u2192 3\n"
              "added 0 shops, updated 1 shop, 0 shops marked deleted, 3 unchanged, 4 zip codes given back their "
              "leading zeros\n")
        << again.err;
}

TEST_F(SpreadsheetRoundTrip, AWorkbookSavedByLibreOfficeAndMadeCsvImportsAsNoNewShop) {
    if (!NeedLibreOffice()) GTEST_SKIP() << kNoLibreOffice;
    ASSERT_EQ(Vocatrek({"export", "--format", "xlsx", "-o", (dir / "shops.xlsx").string()}).exitCode, 0);
    const fs::path saved = Convert(dir / "shops.xlsx", "xlsx", "saved");
    // As UTF-8, and with LibreOffice's own defaults (its Western
    // encoding), which import reads when told.
    const fs::path utf8 = Convert(saved, "csv:Text - txt - csv (StarCalc):44,34,76", "utf8");
    const fs::path western = Convert(saved, "csv", "western");
    struct Case {
        fs::path csv;
        std::vector<std::string> options;
    } cases[] = {{utf8, {}}, {western, {"--encoding", "cp1252"}}};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"import"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(c.csv.string());
        const SpawnResult again = Vocatrek(args);
        EXPECT_EQ(again.exitCode, 0) << c.csv << ": " << again.err;
        EXPECT_EQ(again.out, "added 0 shops, updated 0 shops, 0 shops marked deleted, 4 unchanged\n")
            << c.csv << ": " << again.err;
        // The text cells kept what looked like formulas, numbers and dates.
        const std::string text = testing::ReadFile(c.csv);
        for (const char* kept : {"=SUM(1;2)", "01607", "00501", "+1 555 0100", "03/18/24"})
            EXPECT_NE(text.find(kept), std::string::npos) << kept << " in " << c.csv << ":\n" << text;
    }
    // Without the encoding, the Western file is refused with the hint.
    const SpawnResult refused = Vocatrek({"import", western.string()});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("--encoding"), std::string::npos) << refused.err;
}

// The sheet's cases, each edit made by openpyxl in the exported workbook,
// saved as CSV by LibreOffice, imported into the directory it came from.
TEST_F(SpreadsheetRoundTrip, EachEditOfAWorkbookSavedAsCsvByLibreOfficeComesBackToItsShop) {
    if (!NeedLibreOffice()) GTEST_SKIP() << kNoLibreOffice;
    const JobShopRecord alderwick = Shop("ALDERWICK DESIGN", "BOSTON", "01607", "=SUM(1;2)", "031824");
    const JobShopRecord corvane = Shop("CORVANE ENGRG", "LOWELL", "02134", "-THE BEST-", "      ");
    // Contacts of ALDERWICK on the day of its Last Sent, with its phone
    // of that day, and of CORVANE.
    const std::string history = std::string(kHistoryHeader) + "\r\n" +
                                HistoryLine(ContactWith("MA", PackRecord(alderwick), {2024, 3, 18}, ContactMethod::Mail, "")) +
                                HistoryLine(ContactWith("MA", PackRecord(corvane), {2024, 2, 1}, ContactMethod::Phone, ""));
    JobShopRecord alderwickSince = alderwick;
    alderwickSince[Field::Phone] = "(508) 555-0999";
    const std::string since = Massachusetts().replace(0, kRecordBytes, Bytes(alderwickSince));
    const std::vector<std::string> all = {"ALDERWICK DESIGN", "BL\x9AHER CAD", "CORVANE ENGRG", "D\x82J\x85 VU"};
    struct Case {
        const char* name;  // of the workbook
        std::vector<std::string> edits;
        std::vector<std::string> options;
        bool changedSince;  // another copy changed ALDERWICK's phone after the export
        std::string out;
        std::vector<std::string> names;
    };
    const std::string phone = "MA ALDERWICK DESIGN: Phone (508) 555-0100 \u2192 (508) 555-7777\n";
    const Case cases[] = {
        {"phone", {"set", "ALDERWICK DESIGN", "Phone", "(508) 555-7777"}, {}, false,
         phone + "added 0 shops, updated 1 shop, 0 shops marked deleted, 3 unchanged\n", all},
        {"renamed", {"set", "CORVANE ENGRG", "Name", "Corvane Engineering"}, {}, false,
         "MA CORVANE ENGRG: Name CORVANE ENGRG \u2192 CORVANE ENGINEERING\n"
         "added 0 shops, updated 1 shop, 0 shops marked deleted, 3 unchanged, 1 contact moved with its shop\n",
         {"ALDERWICK DESIGN", "BL\x9AHER CAD", "CORVANE ENGINEERING", "D\x82J\x85 VU"}},
        {"deleted", {"set", "ALDERWICK DESIGN", "Status", "Y"}, {}, false,
         "MA ALDERWICK DESIGN: marked deleted\nadded 0 shops, updated 0 shops, 1 shop marked deleted, 3 unchanged\n",
         {"BL\x9AHER CAD", "CORVANE ENGRG", "D\x82J\x85 VU"}},
        {"unchanged", {}, {}, false, "added 0 shops, updated 0 shops, 0 shops marked deleted, 4 unchanged\n", all},
        {"foreign", {"add", "CORVANE ENGRG", "Name=EASTGATE CAD", "Id=urn:uuid:886313e1-3b8a-5372-9b90-0c9aee199e5d"},
         {}, false, "added 1 shop (MA 1), updated 0 shops, 0 shops marked deleted, 4 unchanged\n",
         {"ALDERWICK DESIGN", "BL\x9AHER CAD", "CORVANE ENGRG", "D\x82J\x85 VU", "EASTGATE CAD"}},
        {"noids", {"drop", "Id", "set", "ALDERWICK DESIGN", "Phone", "(508) 555-7777"}, {}, false,
         "added 0 shops, 4 duplicates skipped\n", all},
        {"update", {"drop", "Id", "set", "ALDERWICK DESIGN", "Phone", "(508) 555-7777"}, {"--update"}, false,
         phone + "added 0 shops, updated 1 shop, 0 shops marked deleted, 3 unchanged\n", all},
        {"since", {}, {}, true,
         "MA ALDERWICK DESIGN: Phone (508) 555-0999 kept, changed since the export (the sheet has (508) 555-0100)\n"
         "added 0 shops, updated 0 shops, 0 shops marked deleted, 4 unchanged\n",
         all},
    };
    testing::WriteFile(dir / "data" / "HISTORY.CSV", history);
    const fs::path exported = dir / "shops.xlsx";
    ASSERT_EQ(Vocatrek({"export", "--format", "xlsx", "-o", exported.string()}).exitCode, 0);
    fs::create_directories(dir / "edited");
    std::vector<fs::path> workbooks;
    for (const Case& c : cases) {
        workbooks.push_back(dir / "edited" / (std::string(c.name) + ".xlsx"));
        std::vector<std::string> args = {"/usr/bin/python3", kEditXlsx, exported.string(), workbooks.back().string()};
        args.insert(args.end(), c.edits.begin(), c.edits.end());
        const SpawnResult edited = Spawn(Program(args));
        ASSERT_EQ(edited.exitCode, 0) << c.name << ": " << edited.out << edited.err;
    }
    const std::vector<fs::path> saved = Convert(workbooks, "csv:Text - txt - csv (StarCalc):44,34,76", "saved");
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.name);
        testing::WriteFile(dir / "data" / "MA.DAT", c.changedSince ? since : Massachusetts());
        testing::WriteFile(dir / "data" / "HISTORY.CSV", history);
        std::vector<std::string> args = {"import"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(saved[k].string());
        const SpawnResult run = Vocatrek(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.out) << run.err;
        EXPECT_EQ(testing::NamesIn(testing::ReadFile(dir / "data" / "MA.DAT")), c.names);
    }
}

}  // namespace
}  // namespace vocatrek::e2e
