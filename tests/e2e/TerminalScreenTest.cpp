// What the terminal shows: cells as glyphs, colours at each depth, the
// text cursor, the screen centred, the notice in a small terminal.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "platform/terminal/Palette.h"
#include "support/Probe.h"

namespace vocatrek::e2e {
namespace {

// Row 24 of the probe: "X" in foreground 0..15 (0 on light grey), "Y" in
// bright white on background 0..7, "B" blinking yellow on black.
constexpr int kColourRow = 24;

void ExpectRgb(int r, int g, int b, Rgb want, const std::string& what) {
    EXPECT_EQ(r, want.r) << what;
    EXPECT_EQ(g, want.g) << what;
    EXPECT_EQ(b, want.b) << what;
}

TEST(TerminalScreen, DataBytesArriveAsGlyphsNeverAsControls) {
    Probe probe;
    ASSERT_TRUE(probe.Ready());
    // FastPrint of ESC [ 3 1 m Z BEL CR LF DEL NUL !
    EXPECT_TRUE(probe.ScreenRow(25).starts_with("←[31mZ•♪◙⌂ !  ")) << probe.ScreenRow(25);
    // ESC [ 3 1 m take five cells, so Z is in column 6. Sent as a real escape sequence, they would
    // take no cells and turn Z red.
    const CellLook z = probe.term().Cell(25, 6);
    ExpectRgb(z.fgR, z.fgG, z.fgB, kVgaPalette[7], "Z stays light grey");
    // A raw LF on the bottom row would scroll the screen and carry this line away.
    EXPECT_EQ(probe.term().Row(1).substr(0, 11), "PROBE READY") << "nothing scrolled or moved";
}

TEST(TerminalScreen, TrueColourIsTheVgaPalette) {
    Probe probe;
    ASSERT_TRUE(probe.Ready());
    PtyTerminal& t = probe.term();
    const CellLook first = t.Cell(kColourRow, 1);
    ExpectRgb(first.fgR, first.fgG, first.fgB, kVgaPalette[0], "black on");
    ExpectRgb(first.bgR, first.bgG, first.bgB, kVgaPalette[7], "light grey");
    for (int i = 1; i < 16; ++i) {
        // Colour i is in column 1 + i, so colour 14 is checked in column 15.
        const CellLook c = t.Cell(kColourRow, 1 + i);
        ExpectRgb(c.fgR, c.fgG, c.fgB, kVgaPalette[i], "foreground " + std::to_string(i));
    }
    // Only eight backgrounds exist because the top bit of the attribute means blink.
    for (int i = 0; i < 8; ++i) {
        const CellLook c = t.Cell(kColourRow, 17 + i);
        ExpectRgb(c.bgR, c.bgG, c.bgB, kVgaPalette[i], "background " + std::to_string(i));
    }
    // Attribute 0x8E is the blink bit 0x80, background 0 and foreground 14.
    const CellLook blink = t.Cell(kColourRow, 25);
    EXPECT_TRUE(blink.blink);
    ExpectRgb(blink.fgR, blink.fgG, blink.fgB, kVgaPalette[14], "blinking yellow");
}

TEST(TerminalScreen, Table256KeepsBrownBrown) {
    Launch launch = ProbeLaunch();
    // Without COLORTERM the program no longer sends true colour and picks indexes from the
    // 256-colour table.
    launch.env.erase("COLORTERM");
    Probe probe(launch);
    ASSERT_TRUE(probe.Ready());
    // Column 7 holds foreground 6. Index 130 is 16 + 36*3 + 6*1 + 0: red level 3, green 1, no
    // blue, which is brown and not the dark yellow of ANSI index 3.
    EXPECT_EQ(probe.term().Cell(kColourRow, 7).fgIndex, 130);
    // 248 lies on the grey ramp that starts at 232: 8 + 10*16 gives level 168.
    EXPECT_EQ(probe.term().Cell(kColourRow, 1).bgIndex, 248);
    // The expected value here comes from NearestCube256 itself; the two fixed indexes above hold
    // whatever that function returns.
    for (int i = 1; i < 16; ++i)
        EXPECT_EQ(probe.term().Cell(kColourRow, 1 + i).fgIndex, NearestCube256(kVgaPalette[i])) << i;
}

// PC attributes keep blue in bit 0 and red in bit 2, ANSI the other way round. Brown 6 (110)
// becomes 3 (011), and bright blue 9 (1001) becomes 12 (1100).
TEST(TerminalScreen, SixteenColoursSwapRedAndBlue) {
    Launch launch = ProbeLaunch();
    launch.env.erase("COLORTERM");
    launch.env["TERM"] = "xterm";
    Probe probe(launch);
    ASSERT_TRUE(probe.Ready());
    struct Case {
        // A bgIndex of -2 means the background is not checked.
        int col, fgIndex, bgIndex;
    };
    const Case cases[] = {
        {2, 4, -2},   // blue
        {5, 1, -2},   // red
        {7, 3, -2},   // brown: ANSI yellow
        {15, 11, -2}, // yellow: bright ANSI yellow
        {10, 12, -2}, // bright blue
        {17 + 1, 15, 4},
        {17 + 4, 15, 1},
    };
    for (const Case& c : cases) {
        const CellLook look = probe.term().Cell(kColourRow, c.col);
        EXPECT_EQ(look.fgIndex, c.fgIndex) << "column " << c.col;
        if (c.bgIndex != -2) {
            EXPECT_EQ(look.bgIndex, c.bgIndex) << "column " << c.col;
        }
    }
}

TEST(TerminalScreen, NoColorIsTheMonochromeDisplay) {
    Launch launch = ProbeLaunch();
    launch.env["NO_COLOR"] = "1";
    Probe probe(launch);
    ASSERT_TRUE(probe.Ready());
    PtyTerminal& t = probe.term();
    // 25 columns cover the whole sample row: 16 foregrounds, 8 backgrounds and the blinking cell.
    for (int col = 1; col <= 25; ++col) {
        const CellLook c = t.Cell(kColourRow, col);
        EXPECT_TRUE(c.fgDefault && c.bgDefault) << "no colour at column " << col;
    }
    EXPECT_TRUE(t.Cell(kColourRow, 1).reverse) << "0x70";
    // Foreground 1, blue on a colour display, is the underline attribute on a monochrome one.
    EXPECT_TRUE(t.Cell(kColourRow, 2).underline) << "0x01";
    EXPECT_FALSE(t.Cell(kColourRow, 2).bold);
    EXPECT_TRUE(t.Cell(kColourRow, 16).bold) << "0x0F";
    EXPECT_FALSE(t.Cell(kColourRow, 8).bold || t.Cell(kColourRow, 8).underline) << "0x07";
    // 0x8E has bit 7 for blink and bit 3 for bright, shown as bold.
    EXPECT_TRUE(t.Cell(kColourRow, 25).blink && t.Cell(kColourRow, 25).bold) << "0x8E";
}

TEST(TerminalScreen, TextCursorShownWhereAndAsTheProgramSays) {
    // The margins are (27 - 25) / 2 = 1 row and (90 - 80) / 2 = 5 columns.
    Probe probe(ProbeLaunch(27, 90));  // screen at terminal row 2, column 6
    ASSERT_TRUE(probe.Ready());
    PtyTerminal& t = probe.term();
    EXPECT_FALSE(t.Cursor().visible);
    t.Send(kProbeUnderline);
    ASSERT_TRUE(t.WaitUntil([&] { return t.Cursor().visible; }));
    EXPECT_EQ(t.Cursor().shape, VTERM_PROP_CURSORSHAPE_UNDERLINE);
    // The probe sets its cursor at 0-based 9,19, which is row 10, column 20 of the screen; the
    // margins of 1 and 5 make that 11 and 25, counted from 1.
    EXPECT_EQ(t.Cursor().row, 1 + 10);
    EXPECT_EQ(t.Cursor().col, 5 + 20);
    t.Send(kProbeBlock);
    // The cursor is already visible, so the change of shape is the thing to wait for.
    ASSERT_TRUE(t.WaitUntil([&] { return t.Cursor().shape == VTERM_PROP_CURSORSHAPE_BLOCK; }));
    EXPECT_TRUE(t.Cursor().visible);
    t.Send(kProbeNoCursor);
    EXPECT_TRUE(t.WaitUntil([&] { return !t.Cursor().visible; }));
}

TEST(TerminalScreen, OnlyChangedCellsAreSentOnAKey) {
    Probe probe;
    ASSERT_TRUE(probe.Ready());
    PtyTerminal& t = probe.term();
    // The first frame must be fully out before measuring, or its bytes would count against the
    // key.
    ASSERT_TRUE(t.WaitQuiet());
    const std::size_t before = t.Output().size();
    t.Send("a");
    ASSERT_TRUE(probe.WaitEvents(1));
    ASSERT_TRUE(t.WaitQuiet());
    // "1" of the count and "k1E61" of the log: two runs.
    EXPECT_LT(t.Output().size() - before, 80u) << "a whole frame is over 2000 bytes";
}

TEST(TerminalScreen, ResizeRecentresAndRedraws) {
    Probe probe;
    ASSERT_TRUE(probe.Ready());
    PtyTerminal& t = probe.term();
    t.Resize(31, 100);
    // The row margin is (31 - 25) / 2 = 3 and the column margin (100 - 80) / 2 = 10, so the text
    // starts in row 4 at offset 10. The program learns of the new size on its own time, hence the
    // wait.
    ASSERT_TRUE(t.WaitUntil([&] { return t.Row(4).substr(10, 11) == "PROBE READY"; }))
        << t.ScreenText();
    // Row 1 held PROBE READY before the resize, so this also shows that the old picture was
    // cleared.
    EXPECT_EQ(t.Row(1), std::string(100, ' ')) << "the margin is blank";
}

TEST(TerminalScreen, SmallTerminalShowsNoticeAndRefusesInput) {
    PtyTerminal t(ProbeLaunch(20, 70));
    ASSERT_TRUE(t.WaitForText("80 x 25")) << t.ScreenText();
    // The notice gives columns by rows, while ProbeLaunch takes rows first.
    EXPECT_NE(t.ScreenText().find("70 x 20"), std::string::npos) << t.ScreenText();
    const std::size_t before = t.Output().size();
    // A key, a click and the probe's quit key: none is acted on, each
    // read of them beeps.
    t.Send("a");
    ASSERT_TRUE(t.WaitUntil([&] { return t.Output().find('\a', before) != std::string::npos; }))
        << "a refused key beeps";
    t.Send("\x1b[<0;5;5M\x1b[<0;5;5m");
    t.Send(kProbeQuit);
    EXPECT_FALSE(t.WaitExit(300ms).has_value()) << "a key was acted on while the screen did not fit";
    EXPECT_EQ(t.Output().find("PROBE READY"), std::string::npos);
    t.Resize(25, 80);
    ASSERT_TRUE(t.WaitForText("PROBE READY")) << "drawn once it fits";
    // Zero events after the resize shows that the refused key and click were dropped, not kept for
    // later.
    EXPECT_NE(t.ScreenText().find("EVENTS 0 "), std::string::npos) << t.ScreenText();
    t.Send("b");
    ASSERT_TRUE(t.WaitForText("EVENTS 1 ")) << "keys are taken again once it fits";
    // b heads the log; had the earlier a been kept, k1E61 would stand here.
    EXPECT_EQ(t.Row(3).substr(0, 6), "k3062 ") << t.Row(3);
    t.Send(kProbeQuit);
    const auto status = t.WaitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

}  // namespace
}  // namespace vocatrek::e2e
