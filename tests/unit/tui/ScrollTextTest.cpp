#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "text/Cp437.h"
#include "platform/KeyCodes.h"
#include "tests/support/HeadlessToolkit.h"
#include "tests/support/ScreenText.h"
#include "tui/controls/ScrollText.h"

namespace vocatrek {
namespace {

using testing::HeadlessToolkit;
using testing::RowText;

constexpr std::uint8_t kThumb = static_cast<std::uint8_t>("█"_cp[0]);

// "Line 007" padded to 37 characters, as the help texts are.
std::vector<std::string> Lines(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "Line %03d", i);
        std::string line = text;
        line.resize(37, ' ');
        lines.push_back(line);
    }
    return lines;
}

struct ListResult {
    bool refused = false;
    int line = -7;
};

// One run of the list over the first count lines (none for a negative
// count), bar colour 71, in the form of the system's own arguments.
ListResult RunList(Toolkit& tk, int number, int line, int count, const std::vector<std::string>& lines) {
    const std::size_t n = static_cast<std::size_t>(std::clamp<int>(count, 0, static_cast<int>(lines.size())));
    const std::optional<std::int16_t> left = ScrollText(
        tk, number, {.lines = std::span(lines).first(n), .barAttr = 71, .line = static_cast<std::int16_t>(line)});
    if (!left) return {.refused = true};
    return {.line = *left};
}

// The help viewer's panel: outer rows 2..22 and columns 19..59 (0-based),
// interior 39 x 19, text attribute 30, bar attribute 71.
class HelpViewer : public ::testing::Test {
protected:
    static constexpr int kOuterTop = 2, kOuterLeft = 19, kOuterBottom = 22, kBarCol = 59;
    static constexpr int kInnerTop = 3, kInnerLeft = 20, kHeight = 19;

    void SetUp() override { h.OpenTestPanel(20, 20, 3, 60, 23, 1, 31, 30, "Help!"); }

    ListResult Run(int line, int count = 133) { return RunList(h.tk, 20, line, count, lines); }
    // Draws and stops at the first wait for input.
    void Show(int line, int count = 133) {
        EXPECT_TRUE(h.RunsOutOfInput([&] { Run(line, count); }));
    }
    std::string InnerRow(int row) {
        return RowText(h.machine.Screen(), kInnerTop + row + 1, kInnerLeft + 1, kInnerLeft + 8);
    }
    // Row offset of the one thumb on the bar column; -1 unless exactly one.
    int ThumbOffset() {
        int found = -1;
        for (int r = kOuterTop; r <= kOuterBottom; ++r) {
            if (h.machine.Screen().Char(r, kBarCol) != kThumb) continue;
            if (found >= 0) return -1;
            found = r - kOuterTop;
        }
        return found;
    }

    HeadlessToolkit h;
    std::vector<std::string> lines = Lines(133);
};

TEST_F(HelpViewer, PgDnStepsThroughPagesOfNineteen) {
    struct Case {
        int presses, line, top, thumb;
    };
    const Case cases[] = {
        {0, 0, 0, 2},    {1, 19, 19, 4},    {2, 38, 38, 6},    {3, 57, 57, 8}, {4, 76, 76, 11},
        {5, 95, 95, 13}, {6, 114, 114, 15}, {7, 132, 114, 18},  // the last page stays; only the
                                                                // thumb reaches the bottom
    };
    for (const Case& c : cases) {
        HeadlessToolkit fresh;
        ASSERT_NO_FATAL_FAILURE(fresh.OpenTestPanel(20, 20, 3, 60, 23, 1, 31, 30));
        for (int i = 0; i < c.presses; ++i) fresh.machine.Key(kKeyPgDn);
        fresh.machine.Key(kKeyEsc);
        const int line = RunList(fresh.tk, 20, 0, 133, lines).line;
        h.machine.Screen() = fresh.machine.Screen();
        EXPECT_EQ(line, c.line) << c.presses << " PgDn";
        EXPECT_EQ(InnerRow(0), lines[c.top].substr(0, 8)) << c.presses << " PgDn";
        EXPECT_EQ(ThumbOffset(), c.thumb) << c.presses << " PgDn";
    }
}

// The focus, which screen readers follow, is on the current line's first
// cell wherever the keys or the wheel leave it.
TEST_F(HelpViewer, TheFocusIsOnTheCurrentLine) {
    struct Case {
        const char* name;
        std::vector<KeyCode> keys;
        int wheel;      // notches down before the keys
        int innerRow;   // of the current line
    };
    const Case cases[] = {
        {"the start", {}, 0, 0},
        {"PgDn: the next page's first line", {kKeyPgDn}, 0, 0},
        {"End: the last line, low on the last page", {kKeyEnd}, 0, 132 - 114},
        {"PgUp from the last line: a page up, at the foot", {kKeyEnd, kKeyPgUp}, 0, 113 - 95},
        {"the wheel scrolls the current line with the text", {}, 2, 0},
    };
    for (const Case& c : cases) {
        HeadlessToolkit fresh;
        ASSERT_NO_FATAL_FAILURE(fresh.OpenTestPanel(20, 20, 3, 60, 23, 1, 31, 30));
        for (int i = 0; i < c.wheel; ++i) fresh.machine.Wheel(10, 30, 1);
        for (KeyCode k : c.keys) fresh.machine.Key(k);
        EXPECT_TRUE(fresh.RunsOutOfInput([&] { RunList(fresh.tk, 20, 0, 133, lines); })) << c.name;
        EXPECT_EQ(fresh.machine.Screen().focus, (ScreenFocus{kInnerTop + c.innerRow, kInnerLeft})) << c.name;
    }
}

TEST_F(HelpViewer, EndShowsAFullLastPageAndHomeReturns) {
    h.machine.Key(kKeyEnd);
    h.machine.Key(kKeyEsc);
    EXPECT_EQ(Run(0).line, 132);
    for (int row = 0; row < kHeight; ++row)
        EXPECT_EQ(InnerRow(row), lines[114 + row].substr(0, 8)) << "row " << row;

    h.machine.Key(kKeyEnd);
    h.machine.Key(kKeyHome);
    h.machine.Key(kKeyEsc);
    EXPECT_EQ(Run(0).line, 0);
    EXPECT_EQ(InnerRow(0), "Line 000");
    EXPECT_EQ(InnerRow(18), "Line 018");
}

TEST_F(HelpViewer, PgUpGoesBackAPage) {
    h.machine.Key(kKeyPgUp);
    h.machine.Key(kKeyEsc);
    EXPECT_EQ(Run(40).line, 21);
    EXPECT_EQ(InnerRow(0), "Line 019");
    h.machine.Key(kKeyPgUp);
    h.machine.Key(kKeyEsc);
    EXPECT_EQ(Run(10).line, 0);
}

TEST_F(HelpViewer, ShortLastPageLeavesEmptyRows) {
    lines = Lines(94);
    h.machine.Key(kKeyEnd);
    h.machine.Key(kKeyEsc);
    EXPECT_EQ(Run(0, 94).line, 93);
    EXPECT_EQ(InnerRow(0), "Line 076");
    EXPECT_EQ(InnerRow(17), "Line 093");
    EXPECT_EQ(RowText(h.machine.Screen(), kInnerTop + 19, kInnerLeft + 1, kInnerLeft + 39),
              std::string(39, ' '));
}

TEST_F(HelpViewer, OtherKeysAreIgnored) {
    h.machine.Key(kKeyEsc);
    Run(20);
    const TextScreen untouched = h.machine.Screen();

    for (KeyCode k : {kKeyUp, kKeyDown, kKeyLeft, kKeyRight, kKeyReturn, kKeyF1, kKeyIns,
                      KeyForCharacter('q'), KeyForCharacter(' ')})
        h.machine.Key(k);
    h.machine.Key(kKeyEsc);
    const ListResult r = Run(20);
    EXPECT_EQ(r.line, 20);
    EXPECT_TRUE(h.machine.Screen() == untouched);
}

TEST_F(HelpViewer, StartLineOutsideTheListIsClamped) {
    h.machine.Key(kKeyEsc);
    EXPECT_EQ(Run(500).line, 132);
    EXPECT_EQ(InnerRow(0), "Line 114");
    h.machine.Key(kKeyEsc);
    EXPECT_EQ(Run(-3).line, 0);
}

TEST_F(HelpViewer, ScrollBarOnTheRightFrameColumn) {
    Show(0);
    const TextScreen& s = h.machine.Screen();
    EXPECT_EQ(RowText(s, kOuterTop + 1, kBarCol + 1, kBarCol + 1), "┐");
    EXPECT_EQ(RowText(s, kOuterTop + 2, kBarCol + 1, kBarCol + 1), "↑");
    EXPECT_EQ(RowText(s, kOuterTop + 3, kBarCol + 1, kBarCol + 1), "█");
    for (int r = kOuterTop + 3; r <= kOuterBottom - 2; ++r) {
        EXPECT_EQ(RowText(s, r + 1, kBarCol + 1, kBarCol + 1), "▒") << "row " << r;
        EXPECT_EQ(s.Attr(r, kBarCol), 71) << "row " << r;
    }
    EXPECT_EQ(RowText(s, kOuterBottom, kBarCol + 1, kBarCol + 1), "↓");
    EXPECT_EQ(RowText(s, kOuterBottom + 1, kBarCol + 1, kBarCol + 1), "┘");
    EXPECT_EQ(s.Attr(kOuterTop + 1, kBarCol), 116);  // 71 with halves swapped
    EXPECT_EQ(s.Attr(kOuterBottom - 1, kBarCol), 116);
    EXPECT_EQ(s.Attr(kOuterTop + 2, kBarCol), 71);
    EXPECT_EQ(s.Attr(kInnerTop, kInnerLeft), 30);  // no highlighted line
}

TEST_F(HelpViewer, ThumbPositionFollowsTheCurrentLine) {
    struct Case {
        int line, thumb;
    };
    for (Case c : {Case{0, 2}, {1, 2}, {9, 3}, {66, 10}, {131, 17}, {132, 18}}) {
        HeadlessToolkit fresh;
        ASSERT_NO_FATAL_FAILURE(fresh.OpenTestPanel(20, 20, 3, 60, 23, 1, 31, 30));
        EXPECT_TRUE(fresh.RunsOutOfInput([&] { RunList(fresh.tk, 20, c.line, 133, lines); }));
        h.machine.Screen() = fresh.machine.Screen();
        EXPECT_EQ(ThumbOffset(), c.thumb) << "line " << c.line;
    }
}

TEST_F(HelpViewer, ThumbStaysInsideTheTrackForEveryLine) {
    for (int count : {2, 3, 94, 133, 256}) {
        const std::vector<std::string> list = Lines(count);
        for (int line = 0; line < count; ++line) {
            HeadlessToolkit fresh;
            ASSERT_NO_FATAL_FAILURE(fresh.OpenTestPanel(20, 20, 3, 60, 23, 1, 31, 30));
            EXPECT_TRUE(fresh.RunsOutOfInput([&] { RunList(fresh.tk, 20, line, count, list); }));
            h.machine.Screen() = fresh.machine.Screen();
            const int thumb = ThumbOffset();
            ASSERT_GE(thumb, 2) << count << " lines, line " << line;
            ASSERT_LE(thumb, kHeight - 1) << count << " lines, line " << line;
        }
    }
}

TEST_F(HelpViewer, ScrollBarClicks) {
    struct Case {
        const char* name;
        int start;
        int row;  // offset from the outer top row, on the bar column
        int line;
    };
    const Case cases[] = {
        {"down arrow: last line", 0, kHeight, 132},
        {"up arrow: first line", 100, 1, 0},
        {"track below the thumb pages down", 0, 10, 19},
        {"track above the thumb pages up", 132, 6, 113},
        {"bottom-right corner is below the thumb", 0, kHeight + 1, 19},
    };
    for (const Case& c : cases) {
        HeadlessToolkit fresh;
        ASSERT_NO_FATAL_FAILURE(fresh.OpenTestPanel(20, 20, 3, 60, 23, 1, 31, 30));
        fresh.machine.Click(kOuterTop + c.row, kBarCol);
        fresh.machine.Key(kKeyEsc);
        EXPECT_EQ(RunList(fresh.tk, 20, c.start, 133, lines).line, c.line) << c.name;
    }
}

TEST_F(HelpViewer, ClicksOffTheBarDoNothing) {
    h.machine.Click(10, 30);            // interior
    h.machine.Click(10, kOuterLeft);    // left frame column
    h.machine.Click(kOuterBottom, 30);  // bottom frame row
    h.machine.Click(0, 0);              // outside
    h.machine.Key(kKeyEsc);
    EXPECT_EQ(Run(5).line, 5);
    EXPECT_EQ(InnerRow(0), "Line 000");
}

TEST_F(HelpViewer, HoldingTheButtonOnTheTrackPagesOnce) {
    h.machine.MousePress(kOuterTop + 12, kBarCol);
    h.machine.MousePress(kOuterTop + 12, kBarCol);
    h.machine.MousePress(kOuterTop + 12, kBarCol);
    h.machine.MouseRelease(kOuterTop + 12, kBarCol);
    h.machine.Key(kKeyEsc);
    EXPECT_EQ(Run(0).line, 19);
}

TEST_F(HelpViewer, DraggingTheThumb) {
    struct Case {
        const char* name;
        int releaseRow, releaseCol;
        int line, top;
    };
    const Case cases[] = {
        {"to row offset 10", kOuterTop + 10, kBarCol, 69, 57},
        {"to row offset 2", kOuterTop + 2, kBarCol, 13, 0},
        {"to row offset 18", kOuterTop + 18, kBarCol, 125, 114},
        {"onto the down arrow: stays", kOuterTop + 19, kBarCol, 0, 0},
        {"off the bar column: stays", kOuterTop + 10, 40, 0, 0},
    };
    for (const Case& c : cases) {
        HeadlessToolkit fresh;
        ASSERT_NO_FATAL_FAILURE(fresh.OpenTestPanel(20, 20, 3, 60, 23, 1, 31, 30));
        fresh.machine.MousePress(kOuterTop + 2, kBarCol);
        fresh.machine.MousePress(kOuterTop + 7, kBarCol);
        fresh.machine.MouseRelease(c.releaseRow, c.releaseCol);
        fresh.machine.Key(kKeyEsc);
        const int line = RunList(fresh.tk, 20, 0, 133, lines).line;
        h.machine.Screen() = fresh.machine.Screen();
        EXPECT_EQ(line, c.line) << c.name;
        EXPECT_EQ(InnerRow(0), lines[c.top].substr(0, 8)) << c.name;
    }
}

TEST_F(HelpViewer, ThumbDroppedOnTheCornerDoesNotLeave) {
    h.machine.MousePress(kOuterTop + 2, kBarCol);
    h.machine.MouseRelease(kOuterTop, kOuterLeft);
    // The user then waits a moment before typing.
    h.machine.Key(kKeyPgDn, 100);
    h.machine.Key(kKeyEsc, 100);
    EXPECT_EQ(Run(0).line, 19);
}

TEST_F(HelpViewer, ThumbIsTakenOffTheBarWhileDragged) {
    h.machine.MousePress(kOuterTop + 2, kBarCol);
    Show(0);
    EXPECT_EQ(ThumbOffset(), -1);
}

TEST_F(HelpViewer, KeyDuringAThumbDragEndsTheDrag) {
    h.machine.MousePress(kOuterTop + 2, kBarCol);
    h.machine.Key(kKeyPgDn);
    h.machine.Key(kKeyEsc);
    EXPECT_EQ(Run(0).line, 19);
}

TEST_F(HelpViewer, LeavingByTheTopLeftCorner) {
    struct Case {
        const char* name;
        std::vector<MouseState> mouse;
        bool leaves;
    };
    const MouseState corner{0, kOuterTop, kOuterLeft};
    auto press = [](int row, int col) { return MouseState{1, row, col}; };
    auto release = [](int row, int col) { return MouseState{0, row, col}; };
    const Case cases[] = {
        {"press and release on the corner",
         {press(corner.row, corner.col), release(corner.row, corner.col)},
         true},
        {"press inside, release on the corner",
         {press(10, 30), release(corner.row, corner.col)},
         true},
        {"press on the corner, release elsewhere",
         {press(corner.row, corner.col), release(10, 30)},
         false},
        {"a release on the corner without a press", {release(corner.row, corner.col)}, false},
        {"press on the corner is not enough", {press(corner.row, corner.col)}, false},
    };
    for (const Case& c : cases) {
        HeadlessToolkit fresh;
        ASSERT_NO_FATAL_FAILURE(fresh.OpenTestPanel(20, 20, 3, 60, 23, 1, 31, 30));
        for (const MouseState& m : c.mouse) fresh.machine.MouseMove(m.row, m.col, m.buttons & 1);
        fresh.machine.Key(kKeyPgDn);
        fresh.machine.Key(kKeyEsc);
        const ListResult r = RunList(fresh.tk, 20, 0, 133, lines);
        EXPECT_FALSE(r.refused) << c.name;
        const int line = r.line;
        // Left by the mouse, the keys are still there and the line is 0.
        EXPECT_EQ(fresh.machine.PendingEvents(), c.leaves ? 2u : 0u) << c.name;
        EXPECT_EQ(line, c.leaves ? 0 : 19) << c.name;
    }
}

// Input steps: +1 and -1 are wheel notches (down, up) over the text, any
// other value a key.
constexpr int kDown = 1, kUp = -1;

TEST_F(HelpViewer, TheWheelScrollsThreeLinesANotch) {
    struct Case {
        const char* what;
        int count;
        std::vector<int> steps;
        int top, line, thumb;
    };
    const std::vector<int> fifty(50, kDown);
    const std::vector<int> fiftyThenPgUp = [&] {
        std::vector<int> v = fifty;
        v.push_back(kKeyPgUp);
        return v;
    }();
    const Case cases[] = {
        {"one notch down", 133, {kDown}, 3, 3, 2},
        {"three notches down", 133, {kDown, kDown, kDown}, 9, 9, 3},
        {"down and up again", 133, {kDown, kDown, kUp}, 3, 3, 2},
        {"up at the top stays", 133, {kUp}, 0, 0, 2},
        // The text stops with its last line on the bottom row; the current
        // line goes on, so the thumb reaches the end of the track.
        {"down past the end", 133, fifty, 114, 132, 18},
        // Keys page on from where the wheel left the text.
        {"then PgUp", 133, fiftyThenPgUp, 95, 113, 15},
        {"a notch then PgDn", 133, {kDown, kKeyPgDn}, 22, 22, 4},
        {"a notch then Home", 133, {kDown, kKeyHome}, 0, 0, 2},
        {"a notch then End", 133, {kDown, kKeyEnd}, 117, 132, 18},
        // Paged to a short last page: down keeps it, up scrolls from it.
        {"short last page, down", 94, {kKeyEnd, kDown}, 76, 93, 18},
        {"short last page, up", 94, {kKeyEnd, kUp}, 73, 90, 17},
    };
    for (const Case& c : cases) {
        HeadlessToolkit fresh;
        ASSERT_NO_FATAL_FAILURE(fresh.OpenTestPanel(20, 20, 3, 60, 23, 1, 31, 30));
        for (int step : c.steps) {
            if (step == kDown || step == kUp)
                fresh.machine.Wheel(kInnerTop + 5, kInnerLeft + 5, step);
            else
                fresh.machine.Key(static_cast<KeyCode>(step));
        }
        fresh.machine.Key(kKeyEsc);
        const std::vector<std::string> text = Lines(c.count);
        const int line = RunList(fresh.tk, 20, 0, c.count, text).line;
        h.machine.Screen() = fresh.machine.Screen();
        EXPECT_EQ(line, c.line) << c.what;
        EXPECT_EQ(InnerRow(0), text[c.top].substr(0, 8)) << c.what;
        EXPECT_EQ(ThumbOffset(), c.thumb) << c.what;
    }
}

TEST_F(HelpViewer, ANotchIsNoClick) {
    // Notches over the top-left corner do not leave; a click there after
    // them does, at the line they scrolled to.
    h.machine.Wheel(kOuterTop, kOuterLeft, kDown);
    h.machine.Wheel(kOuterTop, kOuterLeft, kDown);
    Show(0);
    EXPECT_EQ(InnerRow(0), "Line 006") << "still shown";
    h.machine.Wheel(kOuterTop, kOuterLeft, kDown);
    h.machine.Click(kOuterTop, kOuterLeft);
    EXPECT_EQ(Run(0).line, 3);
}

TEST_F(HelpViewer, WithoutAMouseTheKeyboardWorks) {
    h.machine.mouseButtons = 0;
    h.machine.Key(kKeyPgDn);
    h.machine.Key(kKeyEsc);
    EXPECT_EQ(Run(0).line, 19);
}

TEST(ScrollTextRefusal, CallsThatWouldBreakTheBarAreRefused) {
    const std::vector<std::string> lines = Lines(300);
    struct Case {
        const char* name;
        int number, count;
        std::size_t listSize;
    };
    const Case cases[] = {
        {"panel not open", 21, 133, 133},
        {"panel number 0", 0, 133, 133},
        {"panel number -2", -2, 133, 133},
        {"inner height 2", 22, 133, 133},
        {"one line", 20, 1, 133},
        {"no lines", 20, 0, 133},
        {"negative count", 20, -4, 133},
        {"257 lines", 20, 257, 300},
    };
    for (const Case& c : cases) {
        HeadlessToolkit h;
        ASSERT_NO_FATAL_FAILURE(h.OpenTestPanel(20, 20, 3, 60, 23, 1, 31, 30));
        ASSERT_NO_FATAL_FAILURE(h.OpenTestPanel(22, 10, 5, 40, 8, 1, 31, 30));  // interior 29 x 2
        h.machine.Key(kKeyEsc);
        const TextScreen before = h.machine.Screen();
        const std::vector<std::string> list(lines.begin(),
                                            lines.begin() + static_cast<long>(c.listSize));
        EXPECT_TRUE(RunList(h.tk, c.number, 3, c.count, list).refused) << c.name;
        EXPECT_TRUE(h.machine.Screen() == before) << c.name;
        EXPECT_EQ(h.machine.PendingEvents(), 1u) << c.name;
    }
}

TEST(ScrollTextRefusal, LimitsThemselvesAreAccepted) {
    const std::vector<std::string> lines = Lines(256);
    for (int count : {2, 256}) {
        HeadlessToolkit h;
        ASSERT_NO_FATAL_FAILURE(h.OpenTestPanel(22, 10, 5, 40, 9, 1, 31, 30));  // interior 29 x 3
        h.machine.Key(kKeyEnd);
        h.machine.Key(kKeyEsc);
        const ListResult r = RunList(h.tk, 22, 0, count, lines);
        EXPECT_FALSE(r.refused) << count;
        EXPECT_EQ(r.line, count - 1) << count;
    }
}

}  // namespace
}  // namespace vocatrek
