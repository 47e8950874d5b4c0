#include "store/ShopMatch.h"

#include <gtest/gtest.h>

#include "platform/Cp437.h"

namespace vocatrek {
namespace {

RecordBytes Shop(std::string_view name, std::string_view city, std::string_view misc = "",
                 std::string_view status = "N") {
    JobShopRecord r = BlankRecord();
    r[Field::Name] = Utf8ToCp437(name);
    r[Field::City] = Utf8ToCp437(city);
    r[Field::Misc] = Utf8ToCp437(misc);
    r[Field::Status] = std::string(status);
    return PackRecord(r);
}

TEST(ShopMatch, CaseAndAccentsFoldInBothTheTextAndTheRecord) {
    struct Case {
        const char* name;
        const char* text;
        bool found;
    } cases[] = {
        {"MÜLLER ENGINEERING", "muller", true},
        {"MULLER ENGINEERING", "Müller", true},
        {"Société Générale", "SOCIETE GEN", true},
        {"Ñandú Design", "nandu", true},
        {"ÅNGSTRÖM CAD", "angstrom", true},
        {"ACME", "acne", false},
        {"ACME", "ACME ", true},          // fields are matched with their padding
        {"ÆGIS", "AEGIS", false},         // æ is not a plain letter
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShopMatches(Shop(c.name, "AKRON"), Utf8ToCp437(c.text)), c.found)
            << c.name << " / " << c.text;
}

TEST(ShopMatch, EveryFieldButStatusIsSearchedAndNoMatchSpansTwoFields) {
    const RecordBytes shop = Shop("ACME DESIGN", "BOSTON", "CATIA WANTED", "Y");
    EXPECT_TRUE(ShopMatches(shop, "boston"));
    EXPECT_TRUE(ShopMatches(shop, "catia"));
    EXPECT_TRUE(ShopMatches(shop, ""));
    // Name ends in spaces and the address begins with them: "DESIGN  " is
    // in the name, but nothing crosses into the address.
    JobShopRecord r = UnpackRecord(shop);
    r[Field::Name] = std::string(31, 'X') + "A";
    r[Field::Address] = "BC STREET";
    EXPECT_FALSE(ShopMatches(PackRecord(r), "ABC"));
    EXPECT_FALSE(ShopMatches(shop, "Y"));  // only the status holds a Y
}

}  // namespace
}  // namespace vocatrek
