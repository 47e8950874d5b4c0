// A shop's Id, its card's UID: a version 5 UUID as RFC 4122 makes it (the
// example every implementation shows), the same for the same state, Name
// and Zip whatever else changes, another when any of the three does, and
// shops of the very same Name and Zip told apart by their order.

#include "store/records/ShopIds.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/support/JobShopRecords.h"

namespace vocatrek {
namespace {

using testing::Shop;

// The DNS namespace of RFC 4122, appendix C.
constexpr Uuid kDnsNamespace = {0x6b, 0xa7, 0xb8, 0x10, 0x9d, 0xad, 0x11, 0xd1,
                                0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};

TEST(ShopIds, AVersion5UuidAsOthersMakeIt) {
    EXPECT_EQ(UuidText(NameBasedUuid(kDnsNamespace, "python.org")), "886313e1-3b8a-5372-9b90-0c9aee199e5d");
    // The state code, then the Name and Zip with all their blanks.
    ShopIds uuids;
    EXPECT_EQ(uuids.Assign("IL", PackRecord(Shop("ACME CAD"))), "5053312d-6097-5947-a195-e012345ce763");
    EXPECT_EQ(UuidUrn("5053312d-6097-5947-a195-e012345ce763"), "urn:uuid:5053312d-6097-5947-a195-e012345ce763");
}

TEST(ShopIds, TheSameShopKeepsItsUuidAndAnEditedNameOrZipIsAnother) {
    const JobShopRecord shop = Shop("ACME CAD");
    const std::string uuid = ShopIds().Assign("IL", PackRecord(shop));
    struct Case {
        const char* what;
        JobShopRecord record;
        std::string state;
        bool same;
    };
    JobShopRecord phone = shop, misc = shop, status = shop, name = shop, zip = shop, lower = shop;
    phone[Field::Phone] = "(217) 555-0111";
    misc[Field::Misc] = "NOW HIRING";
    status[Field::Status] = "Y";
    name[Field::Name] = "ACME CAD INC";
    zip[Field::Zip] = "62702";
    lower[Field::Name] = "Acme CAD";
    const Case cases[] = {
        {"another phone", phone, "IL", true}, {"another Misc", misc, "IL", true},
        {"marked deleted", status, "IL", true}, {"another Name", name, "IL", false},
        {"another Zip", zip, "IL", false},    {"the Name in other capitals", lower, "IL", false},
        {"another state file", shop, "TX", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ShopIds().Assign(c.state, PackRecord(c.record)) == uuid, c.same) << c.what;
}

TEST(ShopIds, ShopsOfTheVeryNameAndZipAreToldApartByTheirOrder) {
    JobShopRecord second = Shop("ACME CAD");
    second[Field::Address] = "99 OTHER ST";
    ShopIds uuids;
    std::set<std::string> seen;
    const std::string first = uuids.Assign("IL", PackRecord(Shop("ACME CAD")));
    seen.insert(first);
    seen.insert(uuids.Assign("IL", PackRecord(second)));
    seen.insert(uuids.Assign("IL", PackRecord(second)));
    EXPECT_EQ(seen.size(), 3u);
    // Counted within a state: the next state's first is its plain UUID.
    EXPECT_EQ(uuids.Assign("TX", PackRecord(Shop("ACME CAD"))), ShopIds().Assign("TX", PackRecord(Shop("ACME CAD"))));
    EXPECT_EQ(ShopIds().Assign("IL", PackRecord(second)), first);
}

// The Ids handed out from UUIDs made beforehand (as the threads of an
// export make them) are the Ids Assign hands out, twins and states
// included.
TEST(ShopIds, IdsFromUuidsMadeBeforehandAreTheIdsAssignHandsOut) {
    JobShopRecord twin = Shop("ACME CAD");
    twin[Field::Phone] = "(217) 555-0111";
    const struct {
        const char* state;
        JobShopRecord shop;
    } walk[] = {{"IL", Shop("ACME CAD")}, {"IL", Shop("BRAVO")}, {"IL", twin},          {"IL", Shop("ACME CAD")},
                {"TX", Shop("ACME CAD")}, {"TX", twin},          {"IL", Shop("ACME CAD")}};
    ShopIds assigned, given;
    for (const auto& step : walk) {
        const RecordBytes record = PackRecord(step.shop);
        const Uuid first = FirstShopUuid(step.state, record);
        given.Expect(first);
        EXPECT_EQ(UuidText(given.Next(step.state, record, first)), assigned.Assign(step.state, record))
            << step.state << " " << step.shop[Field::Name];
    }
    // A shop's first UUID is the one Assign gives the first of its kind.
    const RecordBytes acme = PackRecord(Shop("ACME CAD"));
    EXPECT_EQ(UuidText(FirstShopUuid("IL", acme)), ShopIds().Assign("IL", acme));
    char text[kUuidTextBytes + 1] = {};
    EXPECT_EQ(WriteUuidText(text, FirstShopUuid("IL", acme)), text + kUuidTextBytes);
    EXPECT_EQ(std::string(text), ShopIds().Assign("IL", acme));
}

}  // namespace
}  // namespace vocatrek
