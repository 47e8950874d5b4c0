#include "platform/terminal/TerminalLayout.h"

#include <gtest/gtest.h>

namespace vocatrek {
namespace {

TEST(TerminalLayout, CentredInLargerTerminals) {
    struct Case {
        int rows, cols;
        bool fits;
        ScreenOrigin origin;
    };
    const Case cases[] = {
        {25, 80, true, {0, 0}},   {30, 100, true, {2, 10}}, {26, 81, true, {0, 0}},
        {50, 200, true, {12, 60}}, {24, 80, false, {}},     {25, 79, false, {}},
        {10, 40, false, {}},
    };
    for (const Case& c : cases) {
        const TerminalLayout l = LayoutFor(c.rows, c.cols);
        EXPECT_EQ(l.fits, c.fits) << c.rows << "x" << c.cols;
        if (c.fits) {
            EXPECT_EQ(l.origin, c.origin) << c.rows << "x" << c.cols;
        }
    }
}

TEST(TerminalLayout, NoticeSaysSizeNeededAndSizeNow) {
    const std::string wide = SizeNotice(20, 79);
    EXPECT_NE(wide.find("80 x 25"), std::string::npos) << wide;
    EXPECT_NE(wide.find("79 x 20"), std::string::npos) << wide;
    EXPECT_LE(wide.size(), 79u);
    const std::string narrow = SizeNotice(10, 30);
    EXPECT_NE(narrow.find("30 x 10"), std::string::npos) << narrow;
    EXPECT_LE(narrow.size(), 30u);
    EXPECT_LE(SizeNotice(5, 8).size(), 8u);
}

TEST(TerminalLayout, TerminalCellsClampOntoTheScreen) {
    const TerminalLayout l = LayoutFor(30, 100);
    struct Case {
        int row, col, screenRow, screenCol;
    };
    const Case cases[] = {{2, 10, 0, 0}, {26, 89, 24, 79}, {0, 0, 0, 0}, {29, 99, 24, 79},
                          {14, 50, 12, 40}};
    for (const Case& c : cases) {
        const ScreenCell cell = ToScreenCell(l, c.row, c.col);
        EXPECT_EQ(cell.row, c.screenRow) << c.row << "," << c.col;
        EXPECT_EQ(cell.col, c.screenCol) << c.row << "," << c.col;
    }
}

}  // namespace
}  // namespace vocatrek
