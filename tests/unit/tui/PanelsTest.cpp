#include "tui/drawing/Panels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/Cp437.h"
#include "platform/HeadlessMachine.h"
#include "tests/support/HeadlessToolkit.h"
#include "tests/support/ScreenText.h"
#include "tui/drawing/ScreenWriting.h"
#include "tui/Toolkit.h"

namespace vocatrek {
namespace {

using testing::AttrAt;
using testing::PanelAt;
using testing::RowText;
using testing::ScreenDump;

class PanelsTest : public ::testing::Test {
protected:
    PanelsTest() {
        // A background that differs in every cell, so a restore that puts
        // back the wrong cell shows.
        for (int i = 0; i < TextScreen::kCells; ++i) {
            m.Screen().bytes[2 * i] = static_cast<std::uint8_t>('A' + i % 26);
            m.Screen().bytes[2 * i + 1] = static_cast<std::uint8_t>(i % 127 + 1);
        }
    }
    // The panel's number when it opened, -1 when it was refused.
    int Open(int left, int top, int right, int bottom, int frame, int attr, std::string_view title,
             int number) {
        return OpenPanel(tk, number, PanelAt(left, top, right, bottom, frame, attr, title), buffer)
                   ? number
                   : -1;
    }
    void Write(int number, std::string_view text, int attr) {
        for (char ch : text) PanelWrite(tk, number, static_cast<std::uint8_t>(ch), attr);
    }

    HeadlessMachine m;
    Toolkit tk{m};
    std::vector<std::uint16_t> buffer = std::vector<std::uint16_t>(80 * 43);
};

TEST_F(PanelsTest, StateListPanelDrawsFrameTitleAndClearedInside) {
    ASSERT_EQ(Open(5, 6, 75, 20, 1, 31, "Select a State", 2), 2);
    const TextScreen& s = m.Screen();
    std::string edge;
    for (int i = 0; i < 26; ++i) edge += "─";
    EXPECT_EQ(RowText(s, 6, 5, 31), "┌" + edge);
    EXPECT_EQ(RowText(s, 6, 50, 74), edge.substr(0, 25 * 3));
    EXPECT_EQ(RowText(s, 6, 32, 49), "┤ Select a State ├");
    EXPECT_EQ(RowText(s, 6, 75, 75), "┐");
    EXPECT_EQ(RowText(s, 20, 5, 5), "└");
    EXPECT_EQ(RowText(s, 20, 75, 75), "┘");
    for (int row = 7; row <= 19; ++row) {
        EXPECT_EQ(RowText(s, row, 5, 5), "│") << row;
        EXPECT_EQ(RowText(s, row, 75, 75), "│") << row;
        EXPECT_EQ(RowText(s, row, 6, 74), std::string(69, ' ')) << row;
        EXPECT_EQ(AttrAt(s, row, 40), 31);
    }
    for (int col = 5; col <= 75; ++col) EXPECT_EQ(AttrAt(s, 6, col), 31) << col;
    // Nothing outside the rectangle is touched.
    EXPECT_EQ(RowText(s, 5, 5, 5), std::string(1, static_cast<char>('A' + (4 * 80 + 4) % 26)));
    EXPECT_EQ(RowText(s, 6, 4, 4), std::string(1, static_cast<char>('A' + (5 * 80 + 3) % 26)));
    EXPECT_EQ(RowText(s, 21, 76, 76), std::string(1, static_cast<char>('A' + (20 * 80 + 75) % 26)));
}

TEST_F(PanelsTest, TitleShownOnlyWhenShorterThanInnerWidthLessThree) {
    struct Case {
        int left, right;
        std::string title;
        std::string expectedTop;  // the top row from left to right, "" = not checked
        bool shown;
    };
    const std::string fortyNine = std::string(49, 'T') + "X";  // 50 characters
    const std::vector<Case> cases = {
        // Inner width 10: up to 6 characters fit.
        {1, 12, "ABCDEF", "┌┤ ABCDEF ├┐", true},
        {1, 12, "ABCDEFG", "┌──────────┐", false},
        {1, 12, "AB", "┌──┤ AB ├──┐", true},
        {1, 12, "ABC", "┌──┤ ABC ├─┐", true},
        // Inner width 44: a 50-character title is cut to 40, which fits.
        {1, 46, fortyNine, "", true},
        // Inner width 43: the cut title is one too long.
        {1, 45, fortyNine, "", false},
    };
    for (const Case& c : cases) {
        HeadlessMachine machine;
        Toolkit toolkit{machine};
        ASSERT_TRUE(OpenPanel(toolkit, 1, PanelAt(c.left, 3, c.right, 8, 1, 31, c.title), buffer))
            << c.title;
        const std::string top = RowText(machine.Screen(), 3, c.left, c.right);
        if (!c.expectedTop.empty()) {
            EXPECT_EQ(top, c.expectedTop) << c.title;
        }
        const bool shown = top.find("┤") != std::string::npos;
        EXPECT_EQ(shown, c.shown) << c.title;
        if (c.title.size() > 40 && shown) {
            EXPECT_NE(top.find("┤ " + std::string(40, 'T') + " ├"), std::string::npos) << top;
        }
    }
}

TEST_F(PanelsTest, FrameTypesUseTheirCharacters) {
    struct Case {
        int frame;
        std::string topLeft, topEdge, topRight, side, bottomLeft, bottomEdge, bottomRight;
    };
    const std::string nul = RowText(TextScreen{}, 1, 1, 1);  // how a NUL cell reads
    const std::vector<Case> cases = {
        {1, "┌", "─", "┐", "│", "└", "─", "┘"},
        {2, "╔", "═", "╗", "║", "╚", "═", "╝"},
        {3, "░", "░", "░", "░", "░", "░", "░"},
        {4, "▒", "▒", "▒", "▒", "▒", "▒", "▒"},
        {5, "▓", "▓", "▓", "▓", "▓", "▓", "▓"},
        {6, "█", "█", "█", "█", "█", "█", "█"},
        {7, "■", "═", "■", "║", "■", "═", "■"},
        {8, nul, nul, nul, nul, nul, nul, nul},
    };
    for (const Case& c : cases) {
        HeadlessMachine machine;
        Toolkit toolkit{machine};
        ASSERT_TRUE(OpenPanel(toolkit, 3, PanelAt(10, 4, 20, 9, c.frame, 112, ""), buffer));
        const TextScreen& s = machine.Screen();
        EXPECT_EQ(RowText(s, 4, 10, 10), c.topLeft) << c.frame;
        EXPECT_EQ(RowText(s, 4, 15, 15), c.topEdge) << c.frame;
        EXPECT_EQ(RowText(s, 4, 20, 20), c.topRight) << c.frame;
        EXPECT_EQ(RowText(s, 6, 10, 10), c.side) << c.frame;
        EXPECT_EQ(RowText(s, 6, 20, 20), c.side) << c.frame;
        EXPECT_EQ(RowText(s, 9, 10, 10), c.bottomLeft) << c.frame;
        EXPECT_EQ(RowText(s, 9, 15, 15), c.bottomEdge) << c.frame;
        EXPECT_EQ(RowText(s, 9, 20, 20), c.bottomRight) << c.frame;
        EXPECT_EQ(AttrAt(s, 9, 20), 112);
    }
}

TEST_F(PanelsTest, TitleDelimitersFollowTheFrameType) {
    ASSERT_EQ(Open(1, 1, 30, 5, 2, 31, "Help", 20), 20);
    EXPECT_NE(RowText(m.Screen(), 1).find("╡ Help ╞"), std::string::npos);
}

TEST_F(PanelsTest, RefusedOpenReturnsFalseAndLeavesScreen) {
    struct Case {
        const char* what;
        int left, top, right, bottom, frame, number;
        std::size_t bufferCells;
    };
    const std::vector<Case> cases = {
        {"top 0", 1, 0, 10, 5, 1, 2, 4000},
        {"bottom 44", 1, 1, 10, 44, 1, 2, 4000},
        {"left 0", 0, 1, 10, 5, 1, 2, 4000},
        {"right 81", 1, 1, 81, 5, 1, 2, 4000},
        {"top below bottom", 1, 6, 10, 5, 1, 2, 4000},
        {"left right of right", 11, 1, 10, 5, 1, 2, 4000},
        {"frame 9", 1, 1, 10, 5, 9, 2, 4000},
        {"frame -1", 1, 1, 10, 5, -1, 2, 4000},
        {"number 0", 1, 1, 10, 5, 1, 0, 4000},
        {"number 33", 1, 1, 10, 5, 1, 33, 4000},
        {"buffer one cell short", 1, 1, 10, 5, 1, 2, 49},
    };
    for (const Case& c : cases) {
        const TextScreen before = m.Screen();
        std::vector<std::uint16_t> save(c.bufferCells, 0xBEEF);
        EXPECT_FALSE(OpenPanel(tk, c.number, PanelAt(c.left, c.top, c.right, c.bottom, c.frame, 31, "T"), save))
            << c.what;
        EXPECT_TRUE(m.Screen() == before) << c.what;
        for (std::uint16_t cell : save) ASSERT_EQ(cell, 0xBEEF) << c.what;
    }
    EXPECT_EQ(tk.panels.openCount, 0);
}

TEST_F(PanelsTest, ExactBufferIsEnough) {
    std::vector<std::uint16_t> save(50);
    EXPECT_TRUE(OpenPanel(tk, 2, PanelAt(1, 1, 10, 5, 1, 31, ""), save));
}

TEST_F(PanelsTest, OpeningAnOpenPanelAgainIsRefusedAndChangesNothing) {
    ASSERT_EQ(Open(5, 6, 40, 12, 1, 31, "First", 2), 2);
    const TextScreen before = m.Screen();
    std::vector<std::uint16_t> other(4000);
    EXPECT_FALSE(OpenPanel(tk, 2, PanelAt(20, 10, 60, 20, 2, 79, "Second"), other));
    EXPECT_TRUE(m.Screen() == before) << ScreenDump(m.Screen());
    EXPECT_EQ(tk.panels.openCount, 1);
}

TEST_F(PanelsTest, ClosingInReverseOrderRestoresEveryCell) {
    const TextScreen original = m.Screen();
    std::vector<std::uint16_t> first(4000), second(4000);
    ASSERT_TRUE(OpenPanel(tk, 2, PanelAt(5, 6, 40, 12, 1, 31, "One"), first));
    const TextScreen withFirst = m.Screen();
    ASSERT_TRUE(OpenPanel(tk, 3, PanelAt(20, 10, 60, 20, 2, 124, "Two"), second));
    EXPECT_EQ(tk.panels.panels[2].openMark, 1);
    EXPECT_EQ(tk.panels.panels[3].openMark, 2);
    ClosePanel(tk, 3);
    EXPECT_TRUE(m.Screen() == withFirst);
    ClosePanel(tk, 2);
    EXPECT_TRUE(m.Screen() == original);
    EXPECT_EQ(tk.panels.openCount, 0);
    EXPECT_FALSE(PanelIsOpen(tk, 2));
    // A second close of a closed panel does nothing.
    FastPrint(tk, 7, 6, "kept", 7);
    const TextScreen after = m.Screen();
    ClosePanel(tk, 2);
    EXPECT_TRUE(m.Screen() == after);
}

TEST_F(PanelsTest, PanelReachingPastTheScreenDrawsAndRestoresOnlyScreenCells) {
    const TextScreen original = m.Screen();
    std::vector<std::uint16_t> save(80 * 43 + 1, 0xBEEF);
    ASSERT_TRUE(OpenPanel(tk, 5, PanelAt(1, 20, 80, 43, 1, 31, "Tall"), save));
    EXPECT_EQ(RowText(m.Screen(), 20, 1, 1), "┌");
    EXPECT_EQ(RowText(m.Screen(), 25, 1, 1), "│");
    EXPECT_EQ(RowText(m.Screen(), 25, 2, 79), std::string(78, ' '));
    // Rows 26..43 have no cells to save.
    for (std::size_t i = 6 * 80; i < save.size(); ++i) ASSERT_EQ(save[i], 0xBEEF) << i;
    // Writing runs down into the rows below the screen without harm.
    for (int i = 0; i < 30; ++i) PanelWrite(tk, 5, '~', 31);
    Write(5, "bottom line", 31);
    ClosePanel(tk, 5);
    EXPECT_TRUE(m.Screen() == original);
}

TEST_F(PanelsTest, FramelessPanelClearsOnlyInsideTheOuterRing) {
    const TextScreen original = m.Screen();
    ASSERT_EQ(Open(10, 5, 20, 9, 0, 112, "", 20), 20);
    const Panel& p = tk.panels.panels[20];
    EXPECT_EQ(p.innerLeft, p.outerLeft);
    EXPECT_EQ(p.innerTop, p.outerTop);
    EXPECT_EQ(p.innerRight, p.outerRight);
    EXPECT_EQ(p.innerBottom, p.outerBottom);
    EXPECT_EQ(p.innerWidth, 11);
    EXPECT_EQ(p.innerHeight, 5);
    const TextScreen& s = m.Screen();
    for (int col = 10; col <= 20; ++col) {
        EXPECT_EQ(s.Char(4, col - 1), original.Char(4, col - 1)) << col;
        EXPECT_EQ(s.Char(8, col - 1), original.Char(8, col - 1)) << col;
    }
    for (int row = 6; row <= 8; ++row) {
        EXPECT_EQ(s.Char(row - 1, 9), original.Char(row - 1, 9));
        EXPECT_EQ(RowText(s, row, 11, 19), std::string(9, ' '));
        EXPECT_EQ(AttrAt(s, row, 15), 112);
    }
    // Text starts on the outer top-left cell.
    PanelWrite(tk, 20, 'Z', 112);
    EXPECT_EQ(RowText(s, 5, 10, 10), "Z");
}

TEST_F(PanelsTest, ResetForgetsPanelsWithoutTouchingTheScreen) {
    ASSERT_EQ(Open(5, 6, 40, 12, 1, 31, "One", 2), 2);
    const TextScreen drawn = m.Screen();
    ResetPanels(tk);
    EXPECT_TRUE(m.Screen() == drawn);
    EXPECT_FALSE(PanelIsOpen(tk, 2));
    EXPECT_EQ(tk.panels.openCount, 0);
    ClosePanel(tk, 2);
    EXPECT_TRUE(m.Screen() == drawn);
    // The number can be opened again, and the count starts over.
    EXPECT_EQ(Open(5, 6, 40, 12, 1, 31, "One", 2), 2);
    EXPECT_EQ(tk.panels.panels[2].openMark, 1);
}

TEST_F(PanelsTest, TextAttributeAndClearing) {
    ASSERT_EQ(Open(5, 6, 40, 12, 1, 124, "", 3), 3);
    SetPanelAttr(tk, 3, 112);
    SetPanelAttr(tk, 4, 99);  // not open: nothing
    EXPECT_EQ(tk.panels.panels[3].textAttr, 112);
    EXPECT_EQ(tk.panels.panels[4].textAttr, 0);
    Write(3, "abc~de", 112);
    ClearPanel(tk, 3);
    for (int row = 7; row <= 11; ++row) {
        EXPECT_EQ(RowText(m.Screen(), row, 6, 39), std::string(34, ' '));
        EXPECT_EQ(AttrAt(m.Screen(), row, 6), 112);
    }
    EXPECT_EQ(AttrAt(m.Screen(), 6, 5), 124);  // the frame keeps its colour
    PanelWrite(tk, 3, 'x', 112);
    EXPECT_EQ(RowText(m.Screen(), 7, 6, 6), "x");
}

TEST_F(PanelsTest, PanelWriteControlCharacters) {
    // Inner area: rows 3..6, columns 3..22 (20 x 4).
    ASSERT_EQ(Open(2, 2, 23, 7, 1, 23, "", 3), 3);
    const TextScreen& s = m.Screen();
    Write(3, "ab\tc", 30);
    EXPECT_EQ(RowText(s, 3, 3, 13), "ab      c  ");
    EXPECT_EQ(AttrAt(s, 3, 3), 30);
    EXPECT_EQ(AttrAt(s, 3, 5), 23) << "tab blanks take the text attribute";
    EXPECT_EQ(AttrAt(s, 3, 11), 30);
    // From column 9 a tab reaches column 16; from 16 it writes 8 blanks:
    // four, the wrap at column 20, four more on the next line.
    Write(3, "\t\tX", 30);
    EXPECT_EQ(tk.panels.panels[3].cursorRow, 1);
    EXPECT_EQ(tk.panels.panels[3].cursorCol, 5);
    EXPECT_EQ(RowText(s, 3, 12, 22), std::string(11, ' '));
    EXPECT_EQ(RowText(s, 4, 3, 7), "    X");

    SetPanelCursor(tk, 3, 0, 1);
    Write(3, "one~two\rthree\nfour", 30);
    // The fourth line scrolled the panel up by one: the first line is gone
    // and the whole second line moved up, including the X beyond "one".
    EXPECT_EQ(RowText(s, 3, 3, 7), "one X");
    EXPECT_EQ(RowText(s, 4, 3, 7), "two  ");
    EXPECT_EQ(RowText(s, 5, 3, 7), "three");
    EXPECT_EQ(RowText(s, 6, 3, 7), "four ");
    EXPECT_EQ(RowText(s, 2, 2, 2), "┌") << "the frame does not scroll";
    EXPECT_EQ(RowText(s, 7, 2, 2), "└");

    Write(3, "\vV", 30);
    EXPECT_EQ(RowText(s, 3, 3, 5), "Vne");
    Write(3, "\f", 71);
    for (int row = 3; row <= 6; ++row) {
        EXPECT_EQ(RowText(s, row, 3, 22), std::string(20, ' '));
        EXPECT_EQ(AttrAt(s, row, 10), 71);
    }
    EXPECT_EQ(tk.panels.panels[3].cursorCol, 0);
    EXPECT_EQ(tk.panels.panels[3].cursorRow, 0);
}

TEST_F(PanelsTest, TabCountsTable) {
    struct Case { int startCol; int blanks; };
    for (Case c : {Case{0, 8}, Case{1, 7}, Case{7, 1}, Case{8, 8}, Case{13, 3}}) {
        HeadlessMachine machine;
        Toolkit toolkit{machine};
        ASSERT_TRUE(OpenPanel(toolkit, 4, PanelAt(1, 1, 42, 5, 1, 23), buffer));
        SetPanelCursor(toolkit, 4, c.startCol, 0);
        PanelWrite(toolkit, 4, '\t', 30);
        EXPECT_EQ(toolkit.panels.panels[4].cursorCol, c.startCol + c.blanks) << c.startCol;
    }
}

TEST_F(PanelsTest, LastCharacterOfTheLastRowScrollsThePanel) {
    // 39 inner columns, 3 inner rows.
    ASSERT_EQ(Open(1, 1, 41, 5, 1, 23, "", 2), 2);
    const TextScreen& s = m.Screen();
    Write(2, "first~second~", 30);
    const std::string line(38, 'x');
    Write(2, line, 30);
    EXPECT_EQ(RowText(s, 2, 2, 7), "first ");
    Write(2, "y", 30);  // the 39th character on the last row
    EXPECT_EQ(RowText(s, 2, 2, 7), "second");
    EXPECT_EQ(RowText(s, 3, 2, 40), line + "y");
    EXPECT_EQ(RowText(s, 4, 2, 40), std::string(39, ' '));
    EXPECT_EQ(AttrAt(s, 4, 2), 30) << "the new bottom row takes the given attribute";
    EXPECT_EQ(tk.panels.panels[2].cursorRow, 2);
    EXPECT_EQ(tk.panels.panels[2].cursorCol, 0);
}

TEST_F(PanelsTest, WritingToClosedOrEmptyPanelsDoesNothing) {
    const TextScreen before = m.Screen();
    PanelWrite(tk, 7, 'x', 30);
    PanelWrite(tk, 0, 'x', 30);
    PanelWrite(tk, 99, 'x', 30);
    ClearPanel(tk, 7);
    EXPECT_TRUE(m.Screen() == before);
    // A framed panel two rows high has no inside to write to.
    ASSERT_EQ(Open(1, 1, 10, 2, 1, 31, "", 6), 6);
    const TextScreen framed = m.Screen();
    Write(6, "text~\t\f", 30);
    EXPECT_TRUE(m.Screen() == framed);
}

class PanelsMouseTest : public PanelsTest {};

TEST_F(PanelsMouseTest, RegionsAndOffsets) {
    // Frame rows 6 and 20, columns 5 and 75 (0-based 5/19 and 4/74).
    ASSERT_EQ(Open(5, 6, 75, 20, 1, 31, "", 2), 2);
    struct Case {
        int row, col;  // 0-based cell
        bool down;
        PanelRegion region;
        int buttons, offsetRow, offsetCol;
    };
    constexpr PanelRegion kFrame = PanelRegion::Frame, kInterior = PanelRegion::Interior,
                          kOutside = PanelRegion::Outside;
    const std::vector<Case> cases = {
        {5, 4, true, kFrame, 1, 0, 0},      // top-left corner
        {6, 5, true, kInterior, 1, 0, 0},   // just inside it
        {19, 30, false, kFrame, 0, 14, 26}, // bottom frame row: inner height + 1
        {10, 74, true, kFrame, 1, 5, 70},   // right side
        {12, 40, false, kInterior, 0, 6, 35},
        {4, 10, true, kOutside, 1, 0, 0},   // above
        {10, 75, false, kOutside, 0, 0, 0}, // right of it
    };
    for (const Case& c : cases) {
        m.MouseMove(c.row, c.col, c.down);
        const MouseRegionResult r = MouseRegion(tk, 2);
        EXPECT_EQ(r.region, c.region) << c.row << "," << c.col;
        EXPECT_EQ(r.buttons, c.buttons) << c.row << "," << c.col;
        if (r.region != PanelRegion::Outside) {
            EXPECT_EQ(r.row, c.offsetRow) << c.row << "," << c.col;
            EXPECT_EQ(r.col, c.offsetCol) << c.row << "," << c.col;
        }
    }
    EXPECT_EQ(tk.panels.panels[2].innerHeight + 1, 14);
}

TEST_F(PanelsMouseTest, ShownWhileReadHiddenWhileDrawn) {
    ASSERT_EQ(Open(5, 6, 75, 20, 1, 31, "", 2), 2);
    EXPECT_TRUE(tk.mouse.cursorHidden);
    m.MouseMove(10, 10, false);
    MouseRegion(tk, 2);
    EXPECT_FALSE(tk.mouse.cursorHidden);
    ClosePanel(tk, 2);
    EXPECT_TRUE(tk.mouse.cursorHidden);
}

TEST_F(PanelsMouseTest, NoMouseReportsOutsideAndButtonUp) {
    m.mouseButtons = 0;
    ASSERT_EQ(Open(5, 6, 75, 20, 1, 31, "", 2), 2);
    m.MousePress(10, 10);
    const MouseRegionResult r = MouseRegion(tk, 2);
    EXPECT_EQ(r.region, PanelRegion::Outside);
    EXPECT_EQ(r.buttons, 0);
    EXPECT_EQ(m.PendingEvents(), 1u) << "the mouse is not read at all";
}

TEST_F(PanelsMouseTest, ClosedPanelIsOutside) {
    m.MousePress(0, 0);
    const MouseRegionResult r = MouseRegion(tk, 2);
    EXPECT_EQ(r.region, PanelRegion::Outside);
}

TEST_F(PanelsTest, AGuardClosesItsPanelAndARefusedOneClosesNothing) {
    const TextScreen original = m.Screen();
    std::vector<std::uint16_t> first(4000), second(4000);
    {
        const PanelGuard panel(tk, 2, PanelAt(5, 6, 40, 12, 1, 31, "One"), first);
        ASSERT_TRUE(panel.IsOpen());
        const TextScreen withPanel = m.Screen();
        {
            const PanelGuard again(tk, 2, PanelAt(20, 10, 60, 20, 2, 79, "Two"), second);
            EXPECT_FALSE(again.IsOpen());
        }
        EXPECT_TRUE(PanelIsOpen(tk, 2)) << "the refused guard closed the open panel";
        EXPECT_TRUE(m.Screen() == withPanel);
    }
    EXPECT_FALSE(PanelIsOpen(tk, 2));
    EXPECT_TRUE(m.Screen() == original);
}

TEST_F(PanelsTest, AGuardLeftByAnExceptionLeavesItsPanelOpen) {
    TextScreen shown;
    try {
        const PanelGuard panel(tk, 2, PanelAt(5, 6, 40, 12, 1, 31, "One"), buffer);
        shown = m.Screen();
        throw ScriptExhausted{};
    } catch (const ScriptExhausted&) {
    }
    EXPECT_TRUE(PanelIsOpen(tk, 2));
    EXPECT_TRUE(m.Screen() == shown);
}

}  // namespace
}  // namespace vocatrek
