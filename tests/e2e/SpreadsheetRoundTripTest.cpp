// The shops through spreadsheet programs nobody here wrote, and back: the
// workbook of `export --format xlsx` read by openpyxl, and the CSV and the
// workbook opened and saved by LibreOffice (headless) and imported again
// into the directory they came from, which adds no shop. LibreOffice is
// not needed to build or test Vocatrek: without it those cases are
// skipped with one line saying so.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/Spawn.h"
#include "tests/support/Files.h"
#include "tests/support/JobShopRecords.h"

namespace vocatrek::e2e {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;

const std::string kVocatrek = std::string(VOCATREK_BIN_DIR) + "/vocatrek";
const std::string kReadXlsx = std::string(VOCATREK_SOURCE_DIR) + "/tests/e2e/spreadsheet/read_xlsx.py";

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

    // LibreOffice converting file into format in out/; the converted file.
    fs::path Convert(const fs::path& file, const std::string& format, const std::string& out) {
        SpawnSpec spec = Program({soffice, "-env:UserInstallation=file://" + (dir / "profile").string(), "--headless",
                                  "--convert-to", format, "--outdir", (dir / out).string(), file.string()});
        spec.env = {"HOME=" + dir.string()};
        spec.limit = std::chrono::seconds(120);
        const SpawnResult run = Spawn(spec);
        const fs::path converted = dir / out / (file.stem().string() + "." + format.substr(0, format.find(':')));
        EXPECT_TRUE(fs::exists(converted)) << run.out << run.err;
        return converted;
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
    // The zip codes came back as numbers; the rule of duplicates sees
    // them as the same shops once their zeros are back.
    EXPECT_EQ(again.out, "added 0 shops, 4 duplicates skipped, 4 zip codes given back their leading zeros\n")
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
        EXPECT_EQ(again.out, "added 0 shops, 4 duplicates skipped\n") << c.csv << ": " << again.err;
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

}  // namespace
}  // namespace vocatrek::e2e
