// The newest contact of each shop: found by the record's Id, by any
// method, the newest day and of a day the last written; twins sharing
// theirs; a shop renamed since by its new Id; activities and dates no
// Last Sent can hold left out.

#include "store/search/LastContacts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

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

TEST(LastContactsTest, EveryShopIsFoundByItsIdWhetherTheLinesGiveItsNameAndZipOrNot) {
    // Shops are found by the bytes of their Name and Zip where the lines
    // give them and by their Id only where they do not; each case says
    // which line a record's Id finds, as a lookup by that Id finds it.
    const RecordBytes acme = ShopNamed("ACME"), renamed = ShopNamed("NEW NAME"), later = ShopNamed("LATER NAME");
    JobShopRecord nulShop = testing::Shop("AC");
    nulShop[Field::Name] = std::string("AC\0ME", 5);
    const RecordBytes withNul = PackRecord(nulShop), withBlank = ShopNamed("AC ME");
    auto line = [](const std::string& name, const CalendarDate& date, std::string id) {
        return ContactWith("IL", ShopNamed(name), date, ContactMethod::Phone, "", {}, std::move(id));
    };
    std::string upper = ShopIdOf("IL", ShopNamed("UPPER"));
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    ContactHistory history;
    history.contacts = {
        // 0: ACME itself.
        line("ACME", {2026, 12, 1}, ShopIdOf("IL", acme)),
        // 1, 2: NEW NAME, its line before the rename under its old name,
        // then one after it under its own.
        line("OLD NAME", {2026, 12, 2}, ShopIdOf("IL", renamed)),
        line("NEW NAME", {2026, 11, 2}, ShopIdOf("IL", renamed)),
        // 3: LATER NAME, renamed after its only line.
        line("FIRST NAME", {2026, 12, 3}, ShopIdOf("IL", later)),
        // 4: a Name holding a NUL, which the line holds as a blank.
        ContactWith("IL", withNul, {2026, 12, 4}, ContactMethod::Visit, ""),
        // 5, 6: Ids no record has: in upper case, and no UUID at all.
        line("UPPER", {2026, 12, 5}, upper),
        line("NO UUID", {2026, 12, 6}, "urn:uuid:not-one"),
    };
    const LastContacts contacts(history);
    const struct {
        const char* what;
        RecordBytes record;
        std::optional<std::size_t> found;
    } cases[] = {
        {"by its Name and Zip", acme, 0},
        {"renamed, its lines before and after", renamed, 1},
        {"renamed after its lines, by its Id", later, 3},
        {"the old name of a renamed shop", ShopNamed("OLD NAME"), std::nullopt},
        {"a NUL in its Name, by its Id", withNul, 4},
        {"a blank where the other has a NUL", withBlank, std::nullopt},
        {"an Id in upper case", ShopNamed("UPPER"), std::nullopt},
        {"never contacted", ShopNamed("CALDER"), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto last = contacts.Of("IL", c.record);
        ASSERT_EQ(last.has_value(), c.found.has_value()) << c.what;
        if (c.found) {
            EXPECT_EQ(last->contact, &history.contacts[*c.found]) << c.what;
        }
    }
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
