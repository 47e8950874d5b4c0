#include <gtest/gtest.h>

#include "pdf/MailingAddress.h"

namespace vocatrek {
namespace {

using Lines = std::vector<std::string>;

TEST(AddressBlock, PostalOrderWithoutHoles) {
    struct Case {
        MailingAddress shop;
        Lines expected;
    };
    const Case cases[] = {
        {{"ACME CAD", "Engineering Mgr", "12 MAIN ST", "LOS ANGELES", "CA", "90001", "555-1212"},
         {"ACME CAD", "ATTN: Engineering Mgr", "12 MAIN ST", "LOS ANGELES, CA 90001"}},
        // A blank attention leaves no line; spaces count as blank.
        {{"ACME CAD", "", "12 MAIN ST", "LOS ANGELES", "CA", "90001", ""},
         {"ACME CAD", "12 MAIN ST", "LOS ANGELES, CA 90001"}},
        {{"ACME CAD", "   ", "12 MAIN ST", "LOS ANGELES", "CA", "90001", ""},
         {"ACME CAD", "12 MAIN ST", "LOS ANGELES, CA 90001"}},
        // The last line without one of its parts keeps no stray comma.
        {{"ACME CAD", "", "12 MAIN ST", "LOS ANGELES", "", "90001", ""},
         {"ACME CAD", "12 MAIN ST", "LOS ANGELES 90001"}},
        {{"ACME CAD", "", "12 MAIN ST", "", "CA", "90001", ""},
         {"ACME CAD", "12 MAIN ST", "CA 90001"}},
        {{"ACME CAD", "", "12 MAIN ST", "LOS ANGELES", "CA", "", ""},
         {"ACME CAD", "12 MAIN ST", "LOS ANGELES, CA"}},
        {{"ACME CAD", "", "", "", "", "", ""}, {"ACME CAD"}},
        {{"", "", "", "", "", "", ""}, {}},
        // Tabs and line breaks inside a field never add a line.
        {{"ACME\tCAD", "Mr\nSmith", "12 MAIN ST", "LOS ANGELES", "CA", "90001", ""},
         {"ACME CAD", "ATTN: Mr Smith", "12 MAIN ST", "LOS ANGELES, CA 90001"}},
        // Accents, box drawing and Greek pass as they are.
        {{"ÉCOLE ╔═╗ αβγ", "", "1 RUE ±≤≥", "MONTRÉAL", "QC", "H2X", ""},
         {"ÉCOLE ╔═╗ αβγ", "1 RUE ±≤≥", "MONTRÉAL, QC H2X"}},
    };
    for (const Case& c : cases) EXPECT_EQ(AddressBlock(c.shop), c.expected) << c.shop.name;
}

}  // namespace
}  // namespace vocatrek
