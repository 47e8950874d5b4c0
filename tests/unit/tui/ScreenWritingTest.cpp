#include "tui/drawing/ScreenWriting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/Cp437.h"
#include "platform/HeadlessMachine.h"
#include "tests/support/ScreenText.h"
#include "tui/Toolkit.h"

namespace vocatrek {
namespace {

using testing::AttrAt;
using testing::RowText;

class ScreenWritingTest : public ::testing::Test {
protected:
    HeadlessMachine m;
    Toolkit tk{m};
};

TEST_F(ScreenWritingTest, DesktopFillCoversEveryCell) {
    std::string grid;
    for (int i = 0; i < 2000; ++i) grid += "┼"_cp;
    PaintRect(tk, 1, 1, 25, 80, 112);
    FastPrint(tk, 1, 1, grid, 112);
    for (int r = 0; r < TextScreen::kRows; ++r)
        for (int c = 0; c < TextScreen::kCols; ++c) {
            ASSERT_EQ(m.Screen().Char(r, c), 0xC5) << r << "," << c;
            ASSERT_EQ(m.Screen().Attr(r, c), 112) << r << "," << c;
        }
}

TEST_F(ScreenWritingTest, TextRunsOnToTheNextRowAndStopsAtTheScreenEnd) {
    FastPrint(tk, 3, 75, "ABCDEFGHIJ", 31);
    EXPECT_EQ(RowText(m.Screen(), 3, 75, 80), "ABCDEF");
    EXPECT_EQ(RowText(m.Screen(), 4, 1, 5), "GHIJ ");
    EXPECT_EQ(AttrAt(m.Screen(), 4, 4), 31);
    EXPECT_EQ(AttrAt(m.Screen(), 4, 5), 7);

    const TextCursor cursor = m.Screen().cursor;
    const int mode = m.Screen().mode;
    FastPrint(tk, 25, 78, std::string(300, 'Z'), 30);
    EXPECT_EQ(RowText(m.Screen(), 25, 77, 80), " ZZZ");
    EXPECT_TRUE(m.Screen().cursor == cursor) << "nothing past the last cell";
    EXPECT_EQ(m.Screen().mode, mode);
}

TEST_F(ScreenWritingTest, OutOfRangePositionsAreClamped) {
    struct Case {
        int row, col;
        int expectRow, expectCol;  // 1-based cell of the first character
    };
    const std::vector<Case> cases = {
        {0, 10, 25, 10},  {30, 10, 25, 10}, {-4, 10, 25, 10},
        {5, 0, 5, 80},    {5, 90, 5, 80},   {5, -1, 5, 80},
        {0, 0, 25, 80},   {1, 1, 1, 1},     {25, 80, 25, 80},
    };
    for (const Case& c : cases) {
        HeadlessMachine machine;
        Toolkit toolkit{machine};
        FastPrint(toolkit, c.row, c.col, "XY", 79);
        EXPECT_EQ(RowText(machine.Screen(), c.expectRow, c.expectCol, c.expectCol), "X")
            << c.row << "," << c.col;
        EXPECT_EQ(AttrAt(machine.Screen(), c.expectRow, c.expectCol), 79);
        // The second character follows on the next cell, or is dropped at
        // the end of the screen.
        const bool lastCell = c.expectRow == 25 && c.expectCol == 80;
        int count = 0;
        for (int i = 0; i < TextScreen::kCells; ++i) count += machine.Screen().bytes[2 * i] == 'Y';
        EXPECT_EQ(count, lastCell ? 0 : 1) << c.row << "," << c.col;
        if (!lastCell && c.expectCol == 80) {
            EXPECT_EQ(RowText(machine.Screen(), c.expectRow + 1, 1, 1), "Y");
        }
    }
}

TEST_F(ScreenWritingTest, EmptyTextWritesNothing) {
    const TextScreen before = m.Screen();
    FastPrint(tk, 5, 5, "", 79);
    EXPECT_TRUE(m.Screen() == before);
}

TEST_F(ScreenWritingTest, PaintRectClipsToTheScreenAndKeepsCharacters) {
    FastPrint(tk, 20, 70, "keep", 7);
    PaintRect(tk, 20, 70, 10, 20, 112);
    const TextScreen& s = m.Screen();
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) {
            const bool inside = r >= 20 && c >= 70;
            ASSERT_EQ(AttrAt(s, r, c), inside ? 112 : 7) << r << "," << c;
        }
    EXPECT_EQ(RowText(s, 20, 70, 73), "keep");
}

TEST_F(ScreenWritingTest, PaintRectSizesAndOrigins) {
    struct Case {
        int row, col, height, width;
        int painted;  // number of cells painted
    };
    const std::vector<Case> cases = {
        {5, 5, 0, 0, 1},      // zero sizes count as one
        {5, 5, 2, 3, 6},
        {25, 80, 5, 5, 1},
        {26, 1, 1, 1, 0},     // below the screen
        {1, 81, 1, 1, 0},     // right of it
        {1, 1, 25, 80, 2000},
        {1, 1, 200, 200, 2000},
    };
    for (const Case& c : cases) {
        HeadlessMachine machine;
        Toolkit toolkit{machine};
        PaintRect(toolkit, c.row, c.col, c.height, c.width, 30);
        int painted = 0;
        for (int i = 0; i < TextScreen::kCells; ++i) painted += machine.Screen().bytes[2 * i + 1] == 30;
        EXPECT_EQ(painted, c.painted) << c.row << "," << c.col << " " << c.height << "x" << c.width;
    }
}

}  // namespace
}  // namespace vocatrek
