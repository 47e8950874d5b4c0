#include "platform/terminal/Palette.h"

#include <gtest/gtest.h>

namespace vocatrek {
namespace {

TEST(Palette, NearestCubeEntriesOfTheVgaColours) {
    const int expected[16] = {16, 19, 34, 37, 124, 127, 130, 248,
                              240, 63, 83, 87, 203, 207, 227, 231};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(NearestCube256(kVgaPalette[i]), expected[i]) << "VGA colour " << i;
}

TEST(Palette, AnsiIndexSwapsRedAndBlue) {
    const int expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(AnsiIndex(i), expected[i]) << i;
}

TEST(Palette, UnchangedLookSendsNothing) {
    std::string out;
    AppendAttributeChange(out, 0x1F, 0x1F, ColourDepth::TrueColour);
    // Monochrome shows 0x02 and 0x07 alike: plain, no underline.
    AppendAttributeChange(out, 0x02, 0x07, ColourDepth::Monochrome);
    EXPECT_EQ(out, "");
    AppendAttributeChange(out, -1, 0x07, ColourDepth::Monochrome);
    EXPECT_EQ(out, "\x1b[0m") << "unknown rendition: reset";
}

}  // namespace
}  // namespace vocatrek
