// The newest contact of each shop: found by the record's Id, by any
// method, the newest day and of a day the last written; twins sharing
// theirs; a shop renamed since by its new Id; activities and dates no
// Last Sent can hold left out.

#include "store/search/LastContacts.h"

#include <gtest/gtest.h>

#include "tests/support/JobShopRecords.h"

namespace vocatrek {
namespace {

RecordBytes ShopNamed(const std::string& name) { return PackRecord(testing::Shop(name)); }

Contact On(const std::string& name, const CalendarDate& date, ContactMethod method, const std::string& note = "",
           int twin = 1) {
    return ContactWith("IL", ShopNamed(name), date, method, note, {}, ShopIdOf("IL", ShopNamed(name), twin));
}

TEST(LastContactsTest, EachShopsNewestContactOfAnyMethodIsFoundByItsRecord) {
    ContactHistory history;
    history.contacts = {
        On("ACME", {2026, 11, 2}, ContactMethod::Mail),
        On("ACME", {2026, 12, 3}, ContactMethod::Phone, "first call"),
        On("BRAYFIELD", {2026, 10, 1}, ContactMethod::Visit),
        On("ACME", {2026, 12, 3}, ContactMethod::Other, "written last"),
        On("ACME", {2026, 11, 30}, ContactMethod::Email, "older, written later"),
        ActivityContact({2026, 12, 20}, "job fair"),
    };
    const LastContacts contacts(history);
    const auto acme = contacts.Of("IL", ShopNamed("ACME"));
    ASSERT_TRUE(acme);
    EXPECT_EQ(acme->day, DaysFromEpoch({2026, 12, 3}));
    EXPECT_EQ(acme->contact, &history.contacts[3]);
    const auto bray = contacts.Of("IL", ShopNamed("BRAYFIELD"));
    ASSERT_TRUE(bray);
    EXPECT_EQ(bray->contact, &history.contacts[2]);
    EXPECT_FALSE(contacts.Of("IL", ShopNamed("CALDER"))) << "never contacted";
    EXPECT_FALSE(contacts.Of("TX", ShopNamed("ACME"))) << "another state's shop of that name";
    EXPECT_TRUE(LastContacts().empty());
    EXPECT_FALSE(LastContacts().Of("IL", ShopNamed("ACME")));
}

TEST(LastContactsTest, TwinsShareTheirNewestAndARenamedShopIsFoundByItsNewId) {
    // The second ACME (the same Name and Zip again) was called last.
    Contact renamed = On("OLD NAME", {2026, 12, 10}, ContactMethod::Visit);
    renamed.shopId = ShopIdOf("IL", ShopNamed("NEW NAME"));
    ContactHistory history;
    history.contacts = {On("ACME", {2026, 12, 1}, ContactMethod::Mail),
                        On("ACME", {2026, 12, 5}, ContactMethod::Phone, "", 2), renamed};
    const LastContacts contacts(history);
    const auto acme = contacts.Of("IL", ShopNamed("ACME"));
    ASSERT_TRUE(acme);
    EXPECT_EQ(acme->contact, &history.contacts[1]);
    const auto now = contacts.Of("IL", ShopNamed("NEW NAME"));
    ASSERT_TRUE(now);
    EXPECT_EQ(now->contact, &history.contacts[2]);
    EXPECT_FALSE(contacts.Of("IL", ShopNamed("OLD NAME"))) << "its lines moved to the new Id";
}

TEST(LastContactsTest, DaysNoLastSentCanHoldAreLeftOut) {
    ContactHistory history;
    history.contacts = {On("ACME", {2026, 12, 1}, ContactMethod::Mail), On("ACME", {2069, 1, 1}, ContactMethod::Mail),
                        On("BRAYFIELD", {1968, 12, 31}, ContactMethod::Mail)};
    const LastContacts contacts(history);
    EXPECT_EQ(contacts.Of("IL", ShopNamed("ACME"))->day, DaysFromEpoch({2026, 12, 1}));
    EXPECT_FALSE(contacts.Of("IL", ShopNamed("BRAYFIELD")));
}

}  // namespace
}  // namespace vocatrek
