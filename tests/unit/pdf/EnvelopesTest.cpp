#include <gtest/gtest.h>

#include <string>

#include "pdf/Envelopes.h"

namespace vocatrek {
namespace {

TEST(Envelopes, SizesAreLandscapeAndTheBlocksWherePostalServicesLook) {
    struct Expected {
        std::string_view name;
        PageSize size;
    };
    const Expected expected[] = {
        {"10", {684, 297}},
        {"DL", {623.622, 311.811}},
        {"C5", {649.134, 459.213}},
    };
    ASSERT_EQ(Envelopes().size(), std::size(expected));
    for (const Expected& e : expected) {
        SCOPED_TRACE(std::string(e.name));
        const std::optional<Envelope> envelope = FindEnvelope(e.name);
        ASSERT_TRUE(envelope);
        const PageSize size = envelope->size;
        EXPECT_NEAR(size.width, e.size.width, 0.001);
        EXPECT_NEAR(size.height, e.size.height, 0.001);
        EXPECT_GT(size.width, size.height);

        // The return address in the upper left, 1/4 to 1/2 in from the
        // edges, left of the middle and above it.
        const Rectangle back = envelope->returnAddress;
        EXPECT_GE(back.left, 18);
        EXPECT_LE(back.left, 36);
        EXPECT_GE(back.top, 18);
        EXPECT_LE(back.top, 36);
        EXPECT_LT(back.Right(), size.width / 2);
        EXPECT_LT(back.Bottom(), size.height / 2);
        // The delivery address from the middle towards the lower right,
        // inside the scanned area: 1/2 in from the right, 5/8 in from
        // the bottom.
        const Rectangle to = envelope->deliveryAddress;
        EXPECT_GE(to.left, size.width / 2);
        EXPECT_GE(to.top, size.height / 2);
        EXPECT_LE(to.Right(), size.width - 36 + 0.001);
        EXPECT_LE(to.Bottom(), size.height - 45 + 0.001);
        // Room for four lines of the delivery size at least.
        EXPECT_GT(to.height, 4 * 1.2 * envelope->deliveryFontSize);
        EXPECT_GT(to.width, 200);
    }
}

TEST(Envelopes, FoundByNameInAnyCaseAndNothingForAnUnknownOne) {
    EXPECT_EQ(FindEnvelope("10")->name, "10");
    EXPECT_EQ(FindEnvelope("#10")->name, "10");
    EXPECT_EQ(FindEnvelope("dl")->name, "DL");
    EXPECT_EQ(FindEnvelope("c5")->name, "C5");
    for (const std::string_view unknown : {"", "#", "9", "C4", "##10", "DL "})
        EXPECT_FALSE(FindEnvelope(unknown)) << unknown;
    EXPECT_EQ(EnvelopeNames(), "10, DL, C5");
}

TEST(ReturnAddressLines, TheSettingsLineBreaksAndBlankLinesDropped) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::string setting;
        Lines expected;
    };
    const Case cases[] = {
        {R"(Jane Doe\n12 Oak St\nSpringfield, IL 62701)",
         {"Jane Doe", "12 Oak St", "Springfield, IL 62701"}},
        {"Jane Doe\n12 Oak St\r\nSpringfield", {"Jane Doe", "12 Oak St", "Springfield"}},
        {R"(  Jane Doe  \n\n  \n12 Oak St\n)", {"Jane Doe", "12 Oak St"}},
        // A backslash that starts no line break stays.
        {R"(C:\new\\n)", {"C:", R"(ew\)"}},
        {R"(a\b)", {R"(a\b)"}},
        {"\t\\n", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ReturnAddressLines(c.setting), c.expected) << c.setting;
}

}  // namespace
}  // namespace vocatrek
