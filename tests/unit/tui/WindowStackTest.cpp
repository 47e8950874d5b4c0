#include "tui/drawing/WindowStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/Cp437.h"
#include "platform/HeadlessMachine.h"
#include "tests/support/HeadlessToolkit.h"
#include "tests/support/ScreenText.h"
#include "tui/Toolkit.h"

namespace vocatrek {
namespace {

using testing::AttrAt;
using testing::WindowAt;
using testing::RowText;
using testing::ScreenDump;

// Cells of the screen, 1-based, for comparing a region with a snapshot.
bool SameCell(const TextScreen& a, const TextScreen& b, int row, int col) {
    return a.Char(row - 1, col - 1) == b.Char(row - 1, col - 1) &&
           a.Attr(row - 1, col - 1) == b.Attr(row - 1, col - 1);
}

class WindowStackTest : public ::testing::Test {
protected:
    WindowStackTest() {
        // A distinct background in every cell, so a wrong restore shows.
        for (int i = 0; i < TextScreen::kCells; ++i) {
            m.Screen().bytes[2 * i] = static_cast<std::uint8_t>('a' + i % 26);
            m.Screen().bytes[2 * i + 1] = static_cast<std::uint8_t>(1 + i % 97);
        }
    }
    // Every cell outside the listed 1-based rectangles equals the snapshot.
    struct Rect { int top, left, bottom, right; };
    void ExpectUnchangedOutside(const TextScreen& before, std::vector<Rect> changed) {
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c) {
                bool inside = false;
                for (const Rect& x : changed)
                    inside |= r >= x.top && r <= x.bottom && c >= x.left && c <= x.right;
                if (!inside) {
                    ASSERT_TRUE(SameCell(m.Screen(), before, r, c)) << r << "," << c;
                }
            }
    }

    HeadlessMachine m;
    Toolkit tk{m};
};

TEST_F(WindowStackTest, MessageBoxWithRightShadowAndExactRestore) {
    const TextScreen before = m.Screen();
    const TextCursor cursor = m.Screen().cursor;
    (void)OpenWindow(tk, WindowAt(5, 10, 6, 20, 79, 2, 2, 2));
    const TextScreen& s = m.Screen();
    std::string edge;
    for (int i = 0; i < 18; ++i) edge += "═";
    EXPECT_EQ(RowText(s, 5, 10, 29), "╔" + edge + "╗");
    EXPECT_EQ(RowText(s, 10, 10, 29), "╚" + edge + "╝");
    for (int r = 6; r <= 9; ++r) {
        EXPECT_EQ(RowText(s, r, 10, 29), "║" + std::string(18, ' ') + "║") << r;
        EXPECT_EQ(AttrAt(s, r, 15), 79);
    }
    // Shadow: column 30 from row 6 to 11, row 11 from column 11 to 30.
    for (int r = 6; r <= 11; ++r) {
        EXPECT_EQ(RowText(s, r, 30, 30), " ") << r;
        EXPECT_EQ(AttrAt(s, r, 30), 7) << r;
    }
    for (int c = 11; c <= 30; ++c) EXPECT_EQ(AttrAt(s, 11, c), 7) << c;
    EXPECT_EQ(RowText(s, 11, 11, 30), std::string(20, ' '));
    ExpectUnchangedOutside(before, {{5, 10, 10, 29}, {6, 30, 11, 30}, {11, 11, 11, 30}});
    EXPECT_TRUE(s.cursor == cursor);

    // The entry: length, video offset, saved width and height.
    const auto& area = tk.windows.area;
    const int saved = 21 * 7;
    EXPECT_EQ(area[0] | area[1] << 8, 6 + 2 * saved);
    EXPECT_EQ(area[2] | area[3] << 8, 2 * (4 * 80 + 9));
    EXPECT_EQ(area[4], 21);
    EXPECT_EQ(area[5], 7);
    EXPECT_EQ(tk.windows.usedBytes, 6 + 2 * saved);

    CloseWindow(tk);
    EXPECT_TRUE(m.Screen() == before) << ScreenDump(m.Screen());
    EXPECT_EQ(tk.windows.usedBytes, 0);
    EXPECT_EQ(tk.windows.count, 0);
    for (std::uint8_t b : area) ASSERT_EQ(b, 0) << "a closed entry leaves no bytes behind";
}

// A window closing gives back the focus it was opened over, so a menu
// under a closed pop-up is where the user is again.
TEST_F(WindowStackTest, ClosingAWindowPutsBackTheFocusUnderIt) {
    const ScreenFocus list{6, 6}, menu{10, 30}, help{4, 20};
    m.Screen().focus = list;
    ASSERT_TRUE(OpenWindow(tk, WindowAt(8, 28, 6, 20, 0x1F, 1, 2)));
    m.Screen().focus = menu;
    ASSERT_TRUE(OpenWindow(tk, WindowAt(3, 18, 10, 30, 0x1F, 1, 2)));
    EXPECT_EQ(m.Screen().focus, menu) << "opening moves nothing";
    m.Screen().focus = help;
    CloseWindow(tk);
    EXPECT_EQ(m.Screen().focus, menu);
    CloseWindow(tk);
    EXPECT_EQ(m.Screen().focus, list);
    CloseWindow(tk);
    EXPECT_EQ(m.Screen().focus, list) << "an empty stack does nothing";
}

TEST_F(WindowStackTest, LeftShadowSavesTheColumnLeftOfTheWindow) {
    const TextScreen before = m.Screen();
    (void)OpenWindow(tk, WindowAt(5, 10, 6, 20, 28, 1, 1, 0));
    const TextScreen& s = m.Screen();
    for (int r = 6; r <= 11; ++r) EXPECT_EQ(AttrAt(s, r, 9), 7) << r;
    for (int c = 9; c <= 28; ++c) EXPECT_EQ(AttrAt(s, 11, c), 7) << c;
    EXPECT_TRUE(SameCell(s, before, 11, 29)) << "the bottom shadow ends short of the right column";
    EXPECT_TRUE(SameCell(s, before, 5, 9));
    ExpectUnchangedOutside(before, {{5, 10, 10, 29}, {6, 9, 11, 9}, {11, 9, 11, 28}});
    EXPECT_EQ(tk.windows.area[2] | tk.windows.area[3] << 8, 2 * (4 * 80 + 8));
    CloseWindow(tk);
    EXPECT_TRUE(m.Screen() == before);
}

TEST_F(WindowStackTest, SizesPositionsAndRefusals) {
    struct Case {
        const char* what;
        int row, col, height, width, shadow;
        bool opened;
        int top, left, bottom, right;  // 1-based window when opened
    };
    const std::vector<Case> cases = {
        {"column 1 moves to column 2", 6, 1, 10, 20, 0, true, 6, 2, 15, 21},
        {"bottom row 23", 15, 5, 9, 20, 2, true, 15, 5, 23, 24},
        {"bottom row 24", 15, 5, 10, 20, 2, false, 0, 0, 0, 0},
        {"right column 78", 2, 59, 5, 20, 2, true, 2, 59, 6, 78},
        {"right column 79", 2, 60, 5, 20, 2, false, 0, 0, 0, 0},
        {"height and width 1", 4, 4, 1, 1, 0, true, 4, 4, 6, 6},
        {"height and width 2", 4, 4, 2, 2, 0, true, 4, 4, 6, 6},
        {"height 0", 4, 4, 0, 5, 0, true, 4, 4, 6, 8},
        {"row 0", 0, 4, 5, 5, 0, false, 0, 0, 0, 0},
        {"column 0", 4, 0, 5, 5, 0, false, 0, 0, 0, 0},
        {"row 30", 30, 4, 5, 5, 0, false, 0, 0, 0, 0},
        {"negative height (a byte of 251)", 4, 4, -5, 5, 0, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        HeadlessMachine machine;
        Toolkit toolkit{machine};
        const TextScreen before = machine.Screen();
        EXPECT_EQ(OpenWindow(toolkit, WindowAt(c.row, c.col, c.height, c.width, 31, 1, c.shadow, 2)),
                  c.opened)
            << c.what;
        EXPECT_EQ(toolkit.windows.count, c.opened ? 1 : 0) << c.what;
        if (!c.opened) {
            EXPECT_TRUE(machine.Screen() == before) << c.what;
            EXPECT_EQ(toolkit.windows.usedBytes, 0) << c.what;
            continue;
        }
        const TextScreen& s = machine.Screen();
        EXPECT_EQ(RowText(s, c.top, c.left, c.left), "┌") << c.what;
        EXPECT_EQ(RowText(s, c.bottom, c.right, c.right), "┘") << c.what;
        EXPECT_EQ(AttrAt(s, c.top, c.left - 1), 7) << c.what << ": nothing left of the window";
        EXPECT_EQ(AttrAt(s, c.bottom, c.right), 31) << c.what;
        const int extra = c.shadow != 0 ? 1 : 0;
        EXPECT_EQ(toolkit.windows.area[4], c.right - c.left + 1 + extra) << c.what;
        EXPECT_EQ(toolkit.windows.area[5], c.bottom - c.top + 1 + extra) << c.what;
    }
}

TEST_F(WindowStackTest, RefusedOpenPairsItsCloseWithTheWindowBefore) {
    const TextScreen original = m.Screen();
    (void)OpenWindow(tk, WindowAt(3, 3, 5, 30, 28, 2, 2, 2));
    const TextScreen withFirst = m.Screen();
    EXPECT_FALSE(OpenWindow(tk, WindowAt(15, 5, 10, 20, 79, 2, 2, 2)));  // would reach row 24
    EXPECT_TRUE(m.Screen() == withFirst);
    EXPECT_EQ(tk.windows.count, 1);
    CloseWindow(tk);  // the caller's close for the refused window
    EXPECT_TRUE(m.Screen() == original);
    CloseWindow(tk);  // one close too many: harmless
    EXPECT_TRUE(m.Screen() == original);
    EXPECT_EQ(tk.windows.usedBytes, 0);
}

TEST_F(WindowStackTest, BorderStyles) {
    struct Case {
        int border;
        std::string top, side, bottom;  // 5-wide window
    };
    const std::vector<Case> cases = {
        {0, "     ", " ", "     "},
        {1, "┌───┐", "│", "└───┘"},
        {2, "╔═══╗", "║", "╚═══╝"},
        {3, "╒═══╕", "│", "╘═══╛"},
        {4, "╓───╖", "║", "╙───╜"},
        {5, "╤═══╤", "│", "╘═══╛"},
        {6, "╦═══╦", "║", "╚═══╝"},
        {7, "┬───┬", "│", "└───┘"},
        {8, "╥───╥", "║", "╙───╜"},
        {9, "┌───┐", "│", "└───┘"},   // unknown styles draw style 1
        {-3, "┌───┐", "│", "└───┘"},
    };
    for (const Case& c : cases) {
        HeadlessMachine machine;
        Toolkit toolkit{machine};
        (void)OpenWindow(toolkit, WindowAt(2, 3, 4, 5, 23, c.border, 0, 0));
        const TextScreen& s = machine.Screen();
        EXPECT_EQ(RowText(s, 2, 3, 7), c.top) << c.border;
        EXPECT_EQ(RowText(s, 3, 3, 3), c.side) << c.border;
        EXPECT_EQ(RowText(s, 4, 7, 7), c.side) << c.border;
        EXPECT_EQ(RowText(s, 4, 4, 6), "   ") << c.border;
        EXPECT_EQ(RowText(s, 5, 3, 7), c.bottom) << c.border;
        EXPECT_EQ(AttrAt(s, 5, 3), 23) << c.border;
    }
}

TEST_F(WindowStackTest, UnknownShadowMeansNone) {
    const TextScreen before = m.Screen();
    (void)OpenWindow(tk, WindowAt(5, 10, 6, 20, 79, 2, 3, 2));
    ExpectUnchangedOutside(before, {{5, 10, 10, 29}});
    EXPECT_EQ(tk.windows.area[4], 20);
    EXPECT_EQ(tk.windows.area[5], 6);
}

TEST_F(WindowStackTest, PanelUnderlayClearsToAttributeZero) {
    (void)OpenWindow(tk, WindowAt(5, 5, 15, 71, 0, 0, 2, 2));
    EXPECT_EQ(RowText(m.Screen(), 5, 5, 75), std::string(71, ' '));
    EXPECT_EQ(AttrAt(m.Screen(), 5, 5), 0);
    EXPECT_EQ(AttrAt(m.Screen(), 19, 75), 0);
    EXPECT_EQ(AttrAt(m.Screen(), 20, 76), 7);
}

TEST_F(WindowStackTest, ExplodeGrowsFromTheCentreAndEndsLikeAPlainOpen) {
    HeadlessMachine plain;
    plain.Screen() = m.Screen();
    Toolkit plainTk{plain};
    (void)OpenWindow(plainTk, WindowAt(5, 10, 10, 20, 79, 2, 2, 2));

    const TextScreen before = m.Screen();
    m.recordFrames = true;
    (void)OpenWindow(tk, WindowAt(5, 10, 10, 20, 79, 2, 2, 1));
    EXPECT_TRUE(m.Screen() == plain.Screen());
    ASSERT_GE(m.frames.size(), 3u);
    EXPECT_GT(m.nowMs, 0) << "each step pauses";
    // First step: rows 9..10, columns 18..21 (width \ 2 - 2 and
    // height \ 2 - 1 in from the edges).
    const TextScreen& first = m.frames.front();
    for (int r = 5; r <= 14; ++r)
        for (int c = 10; c <= 29; ++c) {
            const bool blank = r >= 9 && r <= 10 && c >= 18 && c <= 21;
            EXPECT_EQ(first.Attr(r - 1, c - 1) == 79, blank) << r << "," << c;
        }
    // Every step stays inside the window.
    for (const TextScreen& frame : m.frames)
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c)
                if (r < 6 || r > 13 || c < 11 || c > 28) {
                    ASSERT_TRUE(SameCell(frame, before, r, c)) << r << "," << c;
                }
}

TEST_F(WindowStackTest, SmallWindowsDoNotExplode) {
    m.recordFrames = true;
    (void)OpenWindow(tk, WindowAt(5, 10, 10, 5, 79, 2, 2, 1));   // width 5
    (void)OpenWindow(tk, WindowAt(5, 40, 3, 20, 79, 2, 2, 1));   // height 3
    (void)OpenWindow(tk, WindowAt(15, 40, 6, 20, 79, 2, 2, 2));  // explode 2
    EXPECT_TRUE(m.frames.empty());
    EXPECT_EQ(m.nowMs, 0);
    EXPECT_EQ(tk.windows.count, 3);
}

TEST_F(WindowStackTest, FullStackRefusesAndEarlierWindowsStillCloseInOrder) {
    // A 4 x 24 window with a shadow saves 5 x 25 cells: a 256-byte entry.
    // 31 entries take 7936 bytes; a 32nd would fill the area exactly, which
    // is refused.
    std::vector<TextScreen> before;
    for (int i = 0; i < 32; ++i) {
        before.push_back(m.Screen());
        (void)OpenWindow(tk, WindowAt(1 + i % 20, 2 + (i * 7) % 54, 4, 24, 16 + i, i % 9, 2, 2));
    }
    EXPECT_EQ(tk.windows.count, 31);
    EXPECT_EQ(tk.windows.usedBytes, 31 * 256);
    EXPECT_TRUE(m.Screen() == before[31]) << "the refused window is not drawn";

    // A smaller window still fits in the remaining 256 bytes less one.
    const TextScreen beforeSmall = m.Screen();
    (void)OpenWindow(tk, WindowAt(10, 10, 3, 3, 79, 1, 0, 2));
    EXPECT_EQ(tk.windows.count, 32);
    EXPECT_EQ(tk.windows.usedBytes, 31 * 256 + 24);
    CloseWindow(tk);
    EXPECT_TRUE(m.Screen() == beforeSmall);

    CloseWindow(tk);  // paired with the refused 32nd
    for (int i = 30; i >= 0; --i) {
        EXPECT_TRUE(m.Screen() == before[i]) << "after closing window " << i + 1;
        if (i > 0) CloseWindow(tk);
    }
    EXPECT_EQ(tk.windows.count, 0);
    EXPECT_EQ(tk.windows.usedBytes, 0);
    for (std::uint8_t b : tk.windows.area) ASSERT_EQ(b, 0);
}

TEST_F(WindowStackTest, AGuardClosesItsWindowWhenItsScopeEnds) {
    const TextScreen original = m.Screen();
    {
        const WindowGuard window(tk, WindowAt(5, 10, 6, 20, 79, 2, 2));
        EXPECT_TRUE(window.IsOpen());
        EXPECT_FALSE(m.Screen() == original);
    }
    EXPECT_TRUE(m.Screen() == original);
    EXPECT_EQ(tk.windows.count, 0);
}

TEST_F(WindowStackTest, ARefusedGuardClosesNotTheWindowBeforeIt) {
    ASSERT_TRUE(OpenWindow(tk, WindowAt(3, 3, 5, 30, 28, 2, 2)));
    const TextScreen withFirst = m.Screen();
    {
        const WindowGuard refused(tk, WindowAt(15, 5, 10, 20, 79, 2, 2));  // would reach row 24
        EXPECT_FALSE(refused.IsOpen());
    }
    EXPECT_EQ(tk.windows.count, 1);
    EXPECT_TRUE(m.Screen() == withFirst);
}

TEST_F(WindowStackTest, AGuardLeftByAnExceptionLeavesTheScreenWhereItStopped) {
    TextScreen shown;
    try {
        const WindowGuard window(tk, WindowAt(5, 10, 6, 20, 79, 2, 2));
        shown = m.Screen();
        throw ScriptExhausted{};
    } catch (const ScriptExhausted&) {
    }
    EXPECT_TRUE(m.Screen() == shown);
    EXPECT_EQ(tk.windows.count, 1);
}

}  // namespace
}  // namespace vocatrek
