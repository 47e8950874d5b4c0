#include "store/search/SameShop.h"

#include <gtest/gtest.h>

#include "text/Cp437.h"
#include "tests/support/JobShopRecords.h"

namespace vocatrek {
namespace {

RecordBytes Shop(std::string_view name, std::string_view zip, std::string_view city = "AKRON") {
    return PackRecord(testing::Record({.name = Utf8ToCp437(name), .city = std::string(city), .zip = std::string(zip)}));
}

TEST(SameShopTest, NameAndZipCountAsFindReadsThemAndNothingElse) {
    struct Case {
        const char* a;
        const char* zipA;
        const char* b;
        const char* zipB;
        bool same;
    } cases[] = {
        {"MÜLLER CAD", "01607", "muller cad", "01607", true},
        {"MÜLLER  CAD", "01607", " MULLER CAD", "01607", true},   // runs of blanks, a leading blank
        {"SOCIÉTÉ GÉNÉRALE", "02101", "SOCIETE GENERALE", "02101", true},
        {"MULLER CAD", "01607", "MULLER CAD", "1607", false},     // zeros are given back before this
        {"MULLER CAD", "01607", "MULLER CAM", "01607", false},
        {"MULLERCAD", "01607", "MULLER CAD", "01607", false},     // a blank is not nothing
        {"ÆGIS", "05401", "AEGIS", "05401", false},               // æ has no one plain letter
        // A Name's end and a Zip's start never run into each other.
        {"ACME 1", "2345", "ACME", "12345", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SameShop(Shop(c.a, c.zipA), Shop(c.b, c.zipB)), c.same) << c.a << " / " << c.b;
    EXPECT_TRUE(SameShop(Shop("ACME", "44101", "AKRON"), Shop("ACME", "44101", "DAYTON")));
}

}  // namespace
}  // namespace vocatrek
