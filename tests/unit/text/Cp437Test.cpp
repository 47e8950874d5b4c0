#include "text/Cp437.h"

#include <gtest/gtest.h>

namespace vocatrek {
namespace {

TEST(Cp437, LiteralsBecomeCodePageBytes) {
    EXPECT_EQ("┼"_cp, std::string_view("\xC5", 1));
    EXPECT_EQ("Sent Resumè"_cp, std::string_view("Sent Resum\x8A", 11));
    EXPECT_EQ("─═║"_cp, std::string_view("\xC4\xCD\xBA", 3));
}

TEST(Cp437, EveryByteRoundTripsThroughUtf8) {
    for (int b = 1; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(one)), one) << "byte " << b;
    }
}

TEST(Cp437, ControlBytesShowAsGlyphsNotControls) {
    // Data bytes below 0x20 and 0x7F must never reach a terminal as controls.
    for (int b : {0x01, 0x07, 0x0A, 0x0D, 0x1B, 0x7F}) {
        const std::string utf8 = Cp437ToUtf8(std::string(1, static_cast<char>(b)));
        for (unsigned char u : utf8) EXPECT_FALSE(u < 0x20 || u == 0x7F) << "byte " << b;
    }
}

TEST(Cp437, UnmappableInputIsDropped) {
    EXPECT_EQ(Utf8ToCp437("a€b"), "ab");  // the euro sign is not in the code page
    EXPECT_EQ(Utf8ToCp437("é"), "\x82");
}

}  // namespace
}  // namespace vocatrek
