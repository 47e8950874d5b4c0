// The Id that ends each row of a CSV export is the UID of the shop's card
// in the vCard export, twins included (the second and later of one Name
// and Zip numbered in file order), in every shape of threads and blocks:
// a twin in the same block as its first, in a later one, in another state.

#include <gtest/gtest.h>

#include <sstream>

#include "cli/commands/ExportCommand.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/SheetRows.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek::cli {
namespace {

using testing::RecordFile;
using testing::Shop;

JobShopRecord WithPhone(const std::string& name, const std::string& phone) {
    JobShopRecord shop = Shop(name);
    shop[Field::Phone] = phone;
    return shop;
}

std::string Exported(ExportFormat format, const StateWorkShape& shape) {
    PosixFileIo io;
    std::ostringstream out, err;
    ExportOptions options;
    options.format = format;
    EXPECT_EQ(RunExport(io, options, out, err, shape), kDone) << err.str();
    return out.str();
}

// The UIDs of the cards, in order.
std::vector<std::string> Uids(const std::string& cards) {
    std::vector<std::string> uids;
    std::istringstream lines(cards);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("UID:", 0) == 0) uids.push_back(line.substr(4, line.find('\r') - 4));
    return uids;
}

TEST(ExportIdsTest, EachRowsIdIsItsCardsUidTwinsIncludedInEveryShapeOfTheWork) {
    testing::TempDirectory dir;
    // ACME three times (a twin beside its first, one three shops on),
    // BETA twice apart, and the same ACME in Texas: a first there.
    dir.Write("IL.DAT", RecordFile({WithPhone("ACME", "(217) 555-0001"), WithPhone("ACME", "(217) 555-0002"),
                                    Shop("BETA"), Shop("CITY"), Shop("DELTA"), WithPhone("ACME", "(217) 555-0003"),
                                    WithPhone("BETA", "(217) 555-0004")}));
    dir.Write("TX.DAT", RecordFile({WithPhone("ACME", "(217) 555-0001")}));
    const std::vector<std::string> uids = Uids(Exported(ExportFormat::Vcard, {}));
    ASSERT_EQ(uids.size(), 8u);
    const StateWorkShape shapes[] = {{.workers = 0, .blockRecords = 1024}, {.workers = 0, .blockRecords = 2},
                                     {.workers = 3, .blockRecords = 1}, {.workers = 2, .blockRecords = 3}};
    for (const StateWorkShape& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.workers) + " workers, blocks of " + std::to_string(shape.blockRecords));
        const testing::SheetRows sheet(Exported(ExportFormat::Csv, shape));
        std::vector<std::string> ids;
        for (std::size_t r = 1; r < sheet.rows.size(); ++r)
            if (sheet.rows[r].size() > 1) ids.push_back(sheet.rows[r][sheet.Column("Id")]);
        EXPECT_EQ(ids, uids);
    }
    // Twins have Ids of their own.
    EXPECT_NE(uids[0], uids[1]);
    EXPECT_NE(uids[1], uids[5]);
    EXPECT_NE(uids[2], uids[6]);
}

}  // namespace
}  // namespace vocatrek::cli
