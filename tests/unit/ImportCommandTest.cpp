// The import command on a data directory: duplicates of shops in the file
// and of earlier rows, the limit of a state file, the summary line.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "cli/Commands.h"
#include "store/StateFile.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek::cli {
namespace {

using testing::NamesIn;
using testing::RecordFile;
using testing::Shop;

struct Imported {
    int status;
    std::string out, err;
};

Imported Import(const testing::TempDirectory& dir, const std::string& csv, bool dryRun = false) {
    dir.Write("in.csv", csv);
    PosixFileIo io;
    std::ostringstream out, err;
    ImportOptions options;
    options.dryRun = dryRun;
    options.file = "in.csv";
    const int status = RunImport(io, options, out, err);
    return {status, out.str(), err.str()};
}

TEST(ImportCommandTest, DuplicatesOfTheFileAndOfEarlierRowsAreSkippedAndTold) {
    testing::TempDirectory dir;
    dir.Write("IL.DAT", RecordFile({Shop("ACME CAD"), Shop("GONE", "Y")}));
    // Shop() gives every shop Zip 62701.
    const Imported run = Import(dir,
                                "List,Name,Zip\n"
                                "IL,acme cad,62701\n"   // the shop in the file
                                "IL,ACME CAD,60601\n"   // another Zip: another shop
                                "IL,NEW ONE,62701\n"
                                "IL,new one,62701\n"    // the row before
                                "IL,GONE,62701\n"       // only a deleted shop had it
                                "TX,NEW ONE,62701\n");  // another state
    EXPECT_EQ(run.status, kDone) << run.err;
    EXPECT_EQ(run.out, "added 4 shops (IL 3, TX 1), 2 duplicates skipped\n");
    EXPECT_EQ(run.err,
              "vocatrek: in.csv:2: skipped, the same Name and Zip as a shop in IL.DAT\n"
              "vocatrek: in.csv:5: skipped, the same Name and Zip as line 4\n");
    EXPECT_EQ(NamesIn(dir.Read("IL.DAT")), (std::vector<std::string>{"ACME CAD", "ACME CAD", "GONE", "NEW ONE"}));
    EXPECT_EQ(NamesIn(dir.Read("TX.DAT")), (std::vector<std::string>{"NEW ONE"}));
}

TEST(ImportCommandTest, ADryRunAndRowsMarkedDeletedWriteNothing) {
    testing::TempDirectory dir;
    const std::string before = RecordFile({Shop("ACME CAD")});
    dir.Write("IL.DAT", before);
    const Imported dry = Import(dir, "List,Name,Status\nIL,B,N\nIL,C,Y\n", true);
    EXPECT_EQ(dry.status, kDone);
    EXPECT_EQ(dry.out, "would add 1 shop (IL 1), 0 duplicates skipped, 1 row marked deleted skipped\n");
    EXPECT_EQ(dir.Read("IL.DAT"), before);
    EXPECT_FALSE(dir.Exists("TX.DAT"));
}

TEST(ImportCommandTest, AStateFileThatWouldOverflowIsToldOnceAndNothingIsWritten) {
    testing::TempDirectory dir;
    const std::string full = RecordFile(std::vector<JobShopRecord>(kMaxRecords - 1, Shop("ZULU")));
    dir.Write("IL.DAT", full);
    const Imported run = Import(dir, "List,Name\nTX,FIRST\nIL,A\nIL,B\nIL,C\n");
    EXPECT_EQ(run.status, kFailed);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "vocatrek: in.csv:4: IL.DAT would hold more than 32767 shops\n"
              "vocatrek: nothing imported from in.csv\n");
    EXPECT_EQ(dir.Read("IL.DAT"), full);
    EXPECT_FALSE(dir.Exists("TX.DAT"));
}

// A spreadsheet's copy of the shops: Zips without their zeros, names in
// another case, accents and blanks as typed there. None of it is new.
TEST(ImportCommandTest, DuplicatesAreTheSameNameAndZipAsFindReadsThemAfterTheZerosAreBack) {
    testing::TempDirectory dir;
    JobShopRecord muller = Shop("M\x9ALLER  CAD");  // Ü, two blanks
    muller[Field::Zip] = "01607";
    JobShopRecord acme = Shop("ACME");
    acme[Field::Zip] = "00501";
    dir.Write("MA.DAT", RecordFile({acme, muller}));
    const std::string before = dir.Read("MA.DAT");
    const Imported run = Import(dir,
                                "List;Name;Zip;Colour\r\n"
                                "MA;muller cad;1607;red\r\n"
                                "MA;Acme;501;\r\n"
                                "MA; ACME ;00501;\r\n");
    EXPECT_EQ(run.status, kFailed);  // the unknown column, without --ignore-unknown
    EXPECT_NE(run.err.find("in.csv:1:4: unknown column \"Colour\" (--ignore-unknown"), std::string::npos) << run.err;

    ImportOptions options;
    options.file = "in.csv";
    options.ignoreUnknown = true;
    PosixFileIo io;
    std::ostringstream out, err;
    EXPECT_EQ(RunImport(io, options, out, err), kDone) << err.str();
    EXPECT_EQ(out.str(), "added 0 shops, 3 duplicates skipped, 2 zip codes given back their leading zeros\n");
    EXPECT_EQ(err.str(),
              "vocatrek: in.csv:1:4: column \"Colour\" left out\n"
              "vocatrek: in.csv:2: skipped, the same Name and Zip as a shop in MA.DAT\n"
              "vocatrek: in.csv:3: skipped, the same Name and Zip as a shop in MA.DAT\n"
              "vocatrek: in.csv:4: skipped, the same Name and Zip as a shop in MA.DAT\n");
    EXPECT_EQ(dir.Read("MA.DAT"), before);
}

// Thousands of rows, each given twice (the second time in small letters
// and with its Zip cut short): the index of keys grows and finds them all.
TEST(ImportCommandTest, ManyRowsEachGivenTwiceAreAddedOnce) {
    testing::TempDirectory dir;
    std::string csv = "List,Name,Zip\n";
    for (int k = 0; k < 3000; ++k) csv += "IL,SHOP " + std::to_string(k) + ",0" + std::to_string(1000 + k) + "\n";
    for (int k = 0; k < 3000; ++k) csv += "IL,shop " + std::to_string(k) + "," + std::to_string(1000 + k) + "\n";
    const Imported run = Import(dir, csv, true);
    EXPECT_EQ(run.status, kDone);
    EXPECT_EQ(run.out, "would add 3000 shops (IL 3000), 3000 duplicates skipped, 3000 zip codes given back their "
                       "leading zeros\n");
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 3000);
    EXPECT_NE(run.err.find("in.csv:6001: skipped, the same Name and Zip as line 3001"), std::string::npos);
}

// A hostile header cannot reach the terminal: its escape sequences are
// shown as the program shows control bytes.
TEST(ImportCommandTest, AnErrorShowsTheInputsControlBytesAsGlyphs) {
    testing::TempDirectory dir;
    const Imported run = Import(dir, "Name,State,\"\x1B]52;c;aGk=\x07\x1B[2J\"\n");
    EXPECT_EQ(run.status, kFailed);
    EXPECT_EQ(run.err.find('\x1B'), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x07'), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("unknown column \"\xE2\x86\x90]52;c;aGk=\xE2\x80\xA2\xE2\x86\x90[2J\""), std::string::npos)
        << run.err;
}

}  // namespace
}  // namespace vocatrek::cli
