#include "store/search/ShopMatch.h"

#include <gtest/gtest.h>

#include "text/Cp437.h"
#include "tests/support/JobShopRecords.h"

namespace vocatrek {
namespace {

RecordBytes Shop(std::string_view name, std::string_view city, std::string_view misc = "",
                 std::string_view status = "N") {
    return PackRecord(testing::Record({.name = Utf8ToCp437(name), .city = Utf8ToCp437(city),
                                       .misc = Utf8ToCp437(misc), .status = std::string(status)}));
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

// A block search finds exactly the records the one-record rule matches,
// not marked deleted: matches at a record's first and last field bytes,
// across two records (never a match), in deleted records, and texts of
// every length up to a field's.
TEST(ShopMatch, ASearchThroughABlockFindsWhatTheRuleMatchesRecordByRecord) {
    std::vector<RecordBytes> block;
    block.push_back(PackRecord(testing::Record({
        .name = "ACME" + std::string(28, 'Q'),  // fills the Name: "QA" only across into Address
        .address = "ASTREET",
        .misc = std::string(28, ' ') + "WXYZ",  // the last bytes before Status
    })));
    block.push_back(Shop("MÜLLER ENGINEERING", "AKRON"));
    block.push_back(Shop("MULLER GONE", "AKRON", "", "Y"));
    block.push_back(Shop("ZZZ", "QQQ", "MULLER IN MISC"));
    block.push_back(Shop(std::string(32, 'M'), "WXYZ"));
    const std::string texts[] = {"ACME", "QA", "WXYZ", "ZW", "muller", "MULLER GONE", "Q", "", "M",
                                 std::string(32, 'M'), std::string(33, 'M'), "NOWHERE", "ZN"};
    for (const std::string& text : texts) {
        const ShopSearch search(Utf8ToCp437(text));
        std::vector<std::size_t> expected, found;
        for (std::size_t r = 0; r < block.size(); ++r)
            if (!MarkedDeleted(block[r]) && ShopMatches(block[r], Utf8ToCp437(text))) expected.push_back(r);
        for (std::size_t r = search.NextFound(block, 0); r < block.size(); r = search.NextFound(block, r + 1))
            found.push_back(r);
        EXPECT_EQ(found, expected) << text;
        for (std::size_t r = 0; r < block.size(); ++r)
            EXPECT_EQ(search.Matches(block[r]), ShopMatches(block[r], Utf8ToCp437(text))) << text << " in " << r;
    }
    EXPECT_FALSE(ShopMatches(block[0], "QA"));
    EXPECT_FALSE(ShopMatches(block[0], "ZN"));
    EXPECT_TRUE(ShopMatches(block[0], "WXYZ"));
}

}  // namespace
}  // namespace vocatrek
