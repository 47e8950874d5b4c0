// The import command on a data directory: duplicates of shops in the file
// and of earlier rows, the limit of a state file, the summary line.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vocatrek::cli
