// VOCATREK.OVL on a real terminal: the start-up desktop, and the terminal
// given back when it ends.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "platform/terminal/Palette.h"
#include "support/MainProgram.h"
#include "support/PtyTerminal.h"

namespace vocatrek::e2e {
namespace {

// Matches the glyph and both colours exactly, as RGB values taken from palette entries 0 and 7, so
// a "┼" in other colours doesn't count as desktop.
bool IsDesktopCell(const CellLook& c) {
    const Rgb black = kVgaPalette[0], grey = kVgaPalette[7];
    return c.text == "┼" && c.fgR == black.r && c.fgG == black.g && c.fgB == black.b &&
           c.bgR == grey.r && c.bgG == grey.g && c.bgB == grey.b;
}

TEST(Desktop, FillsTheScreenWithTheGridThenEscEndsAndRestores) {
    PtyTerminal t(MainProgramLaunch());
    // The state list covers the middle; the corners and the last rows are
    // desktop.
    ASSERT_TRUE(t.WaitUntil([&] { return IsDesktopCell(t.Cell(1, 1)) && IsDesktopCell(t.Cell(25, 80)); }))
        << t.ScreenText();
    // The two corners can match while the rest of the frame is still arriving, so the output must
    // settle before single cells are read.
    ASSERT_TRUE(t.WaitQuiet());
    for (int col = 1; col <= 80; ++col) {
        EXPECT_TRUE(IsDesktopCell(t.Cell(1, col))) << "row 1 column " << col;
        EXPECT_TRUE(IsDesktopCell(t.Cell(25, col))) << "row 25 column " << col;
    }
    for (int row = 1; row <= 25; ++row) EXPECT_TRUE(IsDesktopCell(t.Cell(row, 1))) << "row " << row;
    EXPECT_TRUE(t.AltScreen());

    t.Key(VTERM_KEY_ESCAPE);
    const auto status = t.WaitExit();
    // The status is dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(status.has_value()) << t.ScreenText();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_FALSE(t.AltScreen());
    EXPECT_TRUE(t.Cursor().visible);
    EXPECT_EQ(t.MouseMode(), 0);
    // The local flags hold echo and line-by-line input, which the shell needs back as they were.
    EXPECT_EQ(t.Modes().c_lflag, t.InitialModes().c_lflag);
}

TEST(Desktop, CentredInALargerTerminal) {
    Launch launch = MainProgramLaunch();
    // The 80 by 25 screen leaves 35 - 25 = 10 rows and 120 - 80 = 40 columns; half on each side
    // puts it at rows 6 to 30, columns 21 to 100.
    launch.rows = 35;
    launch.cols = 120;
    PtyTerminal t(launch);
    ASSERT_TRUE(t.WaitUntil([&] { return IsDesktopCell(t.Cell(6, 21)) && IsDesktopCell(t.Cell(30, 100)); }))
        << t.ScreenText();
    // One cell beyond each edge must be blank, which fails if the grid spreads past 80 by 25.
    EXPECT_EQ(t.Cell(5, 21).text, "");
    EXPECT_EQ(t.Cell(6, 20).text, "");
    EXPECT_EQ(t.Cell(31, 100).text, "");
    EXPECT_EQ(t.Cell(30, 101).text, "");
}

}  // namespace
}  // namespace vocatrek::e2e
