// Whether a shop about to be added is listed already: the same shop in
// its state (the import's rule: Name and Zip, case, accents and blanks
// folded) or its phone number in any state.

#include "store/search/AlreadyListed.h"

#include <gtest/gtest.h>

#include "store/records/StateTable.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek {
namespace {

using testing::Record;
using testing::RecordFile;

const int kCalifornia = *FindStateByCode("CA");
const int kTexas = *FindStateByCode("TX");

TEST(AlreadyListed, TheSameShopInItsStateOrItsNumberAnywhereIsFound) {
    testing::TempDirectory dir;
    PosixFileIo io;
    dir.Write("CA.DAT", RecordFile({Record({.name = "COPPERLINE DESIGN ASSOC.", .city = "SAN JOSE", .zip = "95101",
                                            .phone = "(408) 555-0123"}),
                                    Record({.name = "GONE CAD", .zip = "95102", .phone = "(408) 555-0999",
                                            .status = "Y"})}));
    dir.Write("TX.DAT", RecordFile({Record({.name = "LONE STAR CAD", .city = "AUSTIN", .zip = "77001",
                                            .phone = "713-555-0100"}),
                                    Record({.name = "COPPERLINE DESIGN ASSOC.", .zip = "95101", .phone = "None"})}));
    struct Case {
        const char* what;
        int state;
        JobShopRecord added;
        std::optional<std::pair<int, std::int16_t>> listed;  // state row, record
    } cases[] = {
        {"the same name and zip, written otherwise", kCalifornia,
         Record({.name = "copperline  design assoc.", .zip = "95101", .phone = "None"}), std::pair{kCalifornia, 1}},
        {"the same shop in another state is another shop", kCalifornia - 1,
         Record({.name = "COPPERLINE DESIGN ASSOC.", .zip = "95101"}), std::nullopt},
        {"another zip", kCalifornia, Record({.name = "COPPERLINE DESIGN ASSOC.", .zip = "95199"}), std::nullopt},
        {"its number, punctuated otherwise, in another state", kCalifornia,
         Record({.name = "NEW SHOP", .zip = "95000", .phone = "713 555 0100"}), std::pair{kTexas, 1}},
        {"no number matches no number", kTexas, Record({.name = "NEW SHOP", .zip = "77002", .phone = "None"}),
         std::nullopt},
        {"a short number is none", kTexas, Record({.name = "NEW SHOP", .zip = "77002", .phone = "x100"}),
         std::nullopt},
        {"a deleted shop is not listed", kCalifornia,
         Record({.name = "GONE CAD", .zip = "95102", .phone = "(408) 555-0999"}), std::nullopt},
        {"the same shop comes before a number found earlier", kTexas,
         Record({.name = "COPPERLINE DESIGN ASSOC.", .zip = "95101", .phone = "408-555-0123"}), std::pair{kTexas, 2}},
    };
    for (const Case& c : cases) {
        const std::optional<FoundShop> listed = FindListedShop(io, c.state, PackRecord(c.added));
        ASSERT_EQ(listed.has_value(), c.listed.has_value()) << c.what;
        if (!listed) continue;
        EXPECT_EQ(listed->stateRow, c.listed->first) << c.what;
        EXPECT_EQ(listed->record, c.listed->second) << c.what;
    }
}

}  // namespace
}  // namespace vocatrek
