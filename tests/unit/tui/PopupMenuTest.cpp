#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "text/Cp437.h"
#include "platform/KeyCodes.h"
#include "tests/support/HeadlessToolkit.h"
#include "tests/support/ScreenText.h"
#include "tui/drawing/Panels.h"
#include "tui/controls/PopupMenu.h"

namespace vocatrek {
namespace {

using testing::HeadlessToolkit;
using testing::RowText;

constexpr std::uint8_t kThumb = static_cast<std::uint8_t>("█"_cp[0]);
constexpr std::uint8_t kTrack = static_cast<std::uint8_t>("▒"_cp[0]);

// Screen text of row (0-based) from col (0-based), len cells.
std::string Text(const TextScreen& s, int row, int col, int len) {
    return RowText(s, row + 1, col + 1, col + len);
}

// "Item 07" padded to width.
std::vector<std::string> Labels(int count, int width = 16) {
    std::vector<std::string> labels;
    for (int i = 0; i < count; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "Item %02d", i);
        std::string label = text;
        label.resize(static_cast<std::size_t>(width), ' ');
        labels.push_back(label);
    }
    return labels;
}

struct MenuResult {
    bool refused = false;
    int choice = -7, accepted = -7;
    KeyCode exitKey = 0;
};

// One run of the menu over the first count items (none for a negative
// count), in the form of the system's own arguments.
MenuResult RunMenu(Toolkit& tk, int number, int start, int columnWidth, int count, int barAttr,
                   const std::vector<std::string>& items, std::span<const KeyCode> exits = {}) {
    const std::size_t n = static_cast<std::size_t>(std::clamp<int>(count, 0, static_cast<int>(items.size())));
    const MenuOutcome menu =
        PopupMenu(tk, number, {.items = std::span(items).first(n), .columnWidth = columnWidth,
                               .barAttr = barAttr, .start = static_cast<std::int16_t>(start),
                               .exitKeys = exits});
    if (menu.ending == MenuEnding::Refused) return {.refused = true};
    return {.choice = menu.item, .accepted = menu.ending == MenuEnding::Chosen ? 1 : 0,
            .exitKey = menu.exitKey};
}

// Geometry of a panel opened with OpenTestPanel, 0-based.
struct Geometry {
    int outerLeft, outerTop, outerRight, outerBottom;
    int innerLeft() const { return outerLeft + 1; }
    int innerTop() const { return outerTop + 1; }
};

class MenuTest : public ::testing::Test {
protected:
    MenuResult Run(int number, int start, int columnWidth, int count, int barAttr,
                   const std::vector<std::string>& items) {
        return RunMenu(h.tk, number, start, columnWidth, count, barAttr, items);
    }
    TextScreen& Screen() { return h.machine.Screen(); }

    HeadlessToolkit h;
};

// The state list: 52 items of 16 characters, columns of 17 cells in a
// 69 x 13 interior, text attribute 23.
class StateListMenu : public MenuTest {
protected:
    static constexpr Geometry g{4, 5, 74, 19};
    static constexpr int kHeight = 13;
    static constexpr int kWidth = 17;

    void SetUp() override { h.OpenTestPanel(2, 5, 6, 75, 20, 1, 31, 23, "Select a State"); }
    MenuResult Run(int start) { return MenuTest::Run(2, start, kWidth, 52, 23, labels); }
    // Draws the menu and stops at the first wait for input.
    void Show(int start) {
        EXPECT_TRUE(h.RunsOutOfInput([&] { Run(start); }));
    }
    int ItemRow(int i) const { return g.innerTop() + i % kHeight; }
    int ItemCol(int i) const { return g.innerLeft() + i / kHeight * kWidth; }
    // The attribute every cell of item i's bar has, or -1 when they differ.
    int BarAttr(int i) {
        const int attr = Screen().Attr(ItemRow(i), ItemCol(i));
        for (int c = 1; c < kWidth; ++c)
            if (Screen().Attr(ItemRow(i), ItemCol(i) + c) != attr) return -1;
        return attr;
    }
    // Offset of the one thumb from the outer left column; -1 unless there is
    // exactly one.
    int ThumbOffset() {
        int found = -1;
        for (int c = g.outerLeft; c <= g.outerRight; ++c) {
            if (Screen().Char(g.outerBottom, c) != kThumb) continue;
            if (found >= 0) return -1;
            found = c - g.outerLeft;
        }
        return found;
    }

    std::vector<std::string> labels = Labels(52);
};

TEST_F(StateListMenu, KeysMoveTheSelectionWithoutWrapping) {
    struct Case {
        const char* name;
        int start;
        std::vector<KeyCode> keys;
        int choice;
    };
    const Case cases[] = {
        {"Right goes to the next column", 3, {kKeyRight}, 16},
        {"Right in the last column stops on the last item", 42, {kKeyRight}, 51},
        {"Left goes to the previous column", 20, {kKeyLeft}, 7},
        {"Left in the first column stops on item 0", 3, {kKeyLeft}, 0},
        {"Down", 21, {kKeyDown}, 22},
        {"Down from a column's foot runs into the next column", 12, {kKeyDown}, 13},
        {"Down on the last item stays", 51, {kKeyDown}, 51},
        {"Up", 21, {kKeyUp}, 20},
        {"Up on item 0 stays", 0, {kKeyUp}, 0},
        {"Home", 40, {kKeyHome}, 0},
        {"End", 3, {kKeyEnd}, 51},
        {"PgDn by a screenful, clamped", 3, {kKeyPgDn}, 51},
        {"PgUp by a screenful, clamped", 40, {kKeyPgUp}, 0},
        {"letters and other keys are ignored",
         21,
         {KeyForCharacter('a'), KeyForCharacter('S'), kKeyF1, kKeyTab, kKeyIns},
         21},
        {"a start past the end is clamped", 60, {}, 51},
        {"a negative start is clamped", -5, {}, 0},
        {"several moves", 0, {kKeyRight, kKeyRight, kKeyDown, kKeyLeft}, 14},
    };
    for (const Case& c : cases) {
        HeadlessToolkit fresh;
        ASSERT_NO_FATAL_FAILURE(fresh.OpenTestPanel(2, 5, 6, 75, 20, 1, 31, 23));
        for (KeyCode k : c.keys) fresh.machine.Key(k);
        fresh.machine.Key(kKeyReturn);
        const MenuResult r = RunMenu(fresh.tk, 2, c.start, kWidth, 52, 23, labels);
        EXPECT_EQ(r.choice, c.choice) << c.name;
        EXPECT_EQ(r.accepted, 1) << c.name;
        EXPECT_FALSE(r.refused) << c.name;
        // Where the user is, for screen readers: the item's first cell.
        EXPECT_EQ(fresh.machine.Screen().focus, (ScreenFocus{ItemRow(c.choice), ItemCol(c.choice)})) << c.name;
    }
}

TEST_F(StateListMenu, TheWheelMovesAsUpAndDownWhereverTheMouseIs) {
    struct Case {
        const char* name;
        int start;
        std::vector<int> notches;  // -1 up, +1 down
        int row, col;              // where the mouse is, 0-based
        int choice;
    };
    const Case cases[] = {
        {"down", 21, {1}, 10, 30, 22},
        {"up", 21, {-1}, 10, 30, 20},
        {"down from a column's foot runs into the next column", 12, {1}, 10, 30, 13},
        {"up on item 0 stays", 0, {-1, -1}, 10, 30, 0},
        {"down on the last item stays", 51, {1}, 10, 30, 51},
        {"over the frame", 21, {1, 1}, g.outerBottom, 20, 23},
        {"outside the panel", 21, {-1}, 23, 2, 20},
    };
    for (const Case& c : cases) {
        HeadlessToolkit fresh;
        ASSERT_NO_FATAL_FAILURE(fresh.OpenTestPanel(2, 5, 6, 75, 20, 1, 31, 23));
        for (int notch : c.notches) fresh.machine.Wheel(c.row, c.col, notch);
        fresh.machine.Key(kKeyReturn);
        const MenuResult r = RunMenu(fresh.tk, 2, c.start, kWidth, 52, 23, labels);
        EXPECT_EQ(r.choice, c.choice) << c.name;
        EXPECT_EQ(r.accepted, 1) << c.name;
    }
}

// Screen readers follow the terminal's cursor: a press on an item takes
// the highlight, and the focus, to its first cell (the keys' moves are
// checked with the selection above).
TEST_F(StateListMenu, APressTakesTheFocusToTheItem) {
    h.machine.MousePress(ItemRow(30), ItemCol(30) + 4);
    Show(0);
    EXPECT_EQ(Screen().focus, (ScreenFocus{ItemRow(30), ItemCol(30)}));
}

TEST_F(StateListMenu, ANotchOverAnItemIsNoClick) {
    h.machine.Wheel(ItemRow(30), ItemCol(30), 1);
    Show(21);
    EXPECT_EQ(BarAttr(22), 0x71) << "moved, and still waiting";
}

TEST_F(StateListMenu, EscLeavesWithTheCurrentSelection) {
    h.machine.Key(kKeyDown);
    h.machine.Key(kKeyEsc);
    const MenuResult r = Run(21);
    EXPECT_EQ(r.choice, 22);
    EXPECT_EQ(r.accepted, 0);
}

TEST_F(StateListMenu, AnExitKeyLeavesLikeEscAndIsReported) {
    const KeyCode slash = KeyForCharacter('/');
    const KeyCode exits[] = {slash, kKeyF3};
    struct Case {
        const char* name;
        std::vector<KeyCode> keys;
        int accepted;
        KeyCode exitKey;
        int choice;
    };
    const Case cases[] = {
        {"the character", {kKeyDown, slash}, 0, slash, 22},
        {"the same character with another scan code", {0x002F}, 0, 0x002F, 21},
        {"an extended key, by its whole code", {kKeyF3}, 0, kKeyF3, 21},
        {"Return is still an acceptance", {kKeyReturn}, 1, 0, 21},
        {"Esc is still a plain leaving", {kKeyEsc}, 0, 0, 21},
        {"another key does nothing", {kKeyF4, KeyForCharacter('?'), kKeyReturn}, 1, 0, 21},
    };
    for (const Case& c : cases) {
        HeadlessToolkit fresh;
        ASSERT_NO_FATAL_FAILURE(fresh.OpenTestPanel(2, 5, 6, 75, 20, 1, 31, 23));
        for (KeyCode k : c.keys) fresh.machine.Key(k);
        const MenuResult r = RunMenu(fresh.tk, 2, 21, kWidth, 52, 23, labels, exits);
        EXPECT_EQ(r.accepted, c.accepted) << c.name;
        EXPECT_EQ(r.exitKey, c.exitKey) << c.name;
        EXPECT_EQ(r.choice, c.choice) << c.name;
    }
}

TEST_F(StateListMenu, DrawsFourColumnsOfThirteenWithTheStartHighlighted) {
    Show(21);
    const TextScreen& s = Screen();
    for (int i : {0, 12, 13, 21, 38, 39, 51})
        EXPECT_EQ(Text(s, ItemRow(i), ItemCol(i), kWidth), labels[i] + " ") << "item " << i;
    EXPECT_EQ(BarAttr(21), 0x71);
    for (int i : {0, 20, 22, 34, 51}) EXPECT_EQ(BarAttr(i), 23) << "item " << i;
    // The highlight is exactly columnWidth cells wide.
    EXPECT_EQ(s.Attr(ItemRow(21), ItemCol(21) + kWidth), 23);
    EXPECT_EQ(s.Attr(ItemRow(21), ItemCol(21) - 1), 23);
    // The panel keeps its frame and title.
    EXPECT_EQ(Text(s, g.outerTop, 31, 18), "┤ Select a State ├");
}

TEST_F(StateListMenu, ScrollBarOnTheBottomFrameRow) {
    Show(0);
    const TextScreen& s = Screen();
    EXPECT_EQ(Text(s, g.outerBottom, g.outerLeft, 3), "└←█");
    EXPECT_EQ(Text(s, g.outerBottom, g.outerRight - 1, 2), "→┘");
    EXPECT_EQ(s.Attr(g.outerBottom, g.outerLeft + 1), 0x71);  // 23 with halves swapped
    EXPECT_EQ(s.Attr(g.outerBottom, g.outerRight - 1), 0x71);
    for (int c = g.outerLeft + 3; c <= g.outerRight - 2; ++c) {
        EXPECT_EQ(s.Char(g.outerBottom, c), kTrack) << "column " << c;
        EXPECT_EQ(s.Attr(g.outerBottom, c), 23) << "column " << c;
    }
    EXPECT_EQ(s.Attr(g.outerBottom, g.outerLeft + 2), 23);
}

TEST_F(StateListMenu, ThumbSitsAtTheSelectionsColumnInStepsOf22) {
    struct Case {
        int selection, offset;
    };
    for (Case c :
         {Case{0, 2}, {12, 2}, {13, 24}, {25, 24}, {26, 46}, {38, 46}, {39, 68}, {51, 68}}) {
        HeadlessToolkit fresh;
        ASSERT_NO_FATAL_FAILURE(fresh.OpenTestPanel(2, 5, 6, 75, 20, 1, 31, 23));
        EXPECT_TRUE(fresh.RunsOutOfInput(
            [&] { RunMenu(fresh.tk, 2, c.selection, kWidth, 52, 23, labels); }));
        h.machine.Screen() = fresh.machine.Screen();
        EXPECT_EQ(ThumbOffset(), c.offset) << "selection " << c.selection;
    }
}

TEST_F(StateListMenu, MovingRepaintsTheOldHighlight) {
    h.machine.Key(kKeyRight);
    EXPECT_TRUE(h.RunsOutOfInput([&] { Run(21); }));
    EXPECT_EQ(BarAttr(21), 23);
    EXPECT_EQ(BarAttr(34), 0x71);
    EXPECT_EQ(ThumbOffset(), 46);
}

TEST_F(StateListMenu, MonochromeHighlightIs112) {
    Screen().mode = TextScreen::kMonochromeMode;
    Show(21);
    EXPECT_EQ(BarAttr(21), 112);
    EXPECT_EQ(BarAttr(20), 23);
    EXPECT_EQ(Screen().Attr(g.outerBottom, g.outerLeft + ThumbOffset()), 112) << "the thumb too";
}

// A menu drawn in reverse video (text 112, as the small menus are): 112
// would not show, so the highlight is normal video.
TEST_F(MenuTest, MonochromeHighlightInAReverseMenuIsNormalVideo) {
    ASSERT_NO_FATAL_FAILURE(h.OpenTestPanel(3, 28, 9, 53, 16, 2, 0x7C, 0x70));
    Screen().mode = TextScreen::kMonochromeMode;
    const std::vector<std::string> items = Labels(6, 24);
    EXPECT_TRUE(h.RunsOutOfInput([&] { Run(3, 3, 24, 6, 112, items); }));
    EXPECT_EQ(Screen().Attr(9 + 3, 28), 0x07);
    EXPECT_EQ(Screen().Attr(9 + 3, 28 + 23), 0x07);
    EXPECT_EQ(Screen().Attr(9 + 2, 28), 0x70);
}

TEST_F(StateListMenu, ClickOnAnItemAcceptsIt) {
    h.machine.Click(ItemRow(30), ItemCol(30) + 5);
    const MenuResult r = Run(21);
    EXPECT_EQ(r.choice, 30);
    EXPECT_EQ(r.accepted, 1);
}

TEST_F(StateListMenu, PressDragReleaseAcceptsTheItemReleasedOn) {
    h.machine.MousePress(ItemRow(30), ItemCol(30));
    h.machine.MousePress(ItemRow(31), ItemCol(31) + 3);
    h.machine.MouseRelease(ItemRow(31), ItemCol(31) + 3);
    const MenuResult r = Run(21);
    EXPECT_EQ(r.choice, 31);
    EXPECT_EQ(r.accepted, 1);
}

TEST_F(StateListMenu, ReleaseOutsideThePanelAcceptsNothing) {
    h.machine.MousePress(ItemRow(30), ItemCol(30));
    h.machine.MousePress(0, 0);
    h.machine.MouseRelease(0, 0);
    h.machine.Key(kKeyEsc);
    const MenuResult r = Run(21);
    EXPECT_EQ(r.choice, 30);  // the press moved the selection
    EXPECT_EQ(r.accepted, 0);
}

TEST_F(StateListMenu, ClickOnTheFrameDoesNothing) {
    h.machine.Click(g.outerTop, 20);                  // top edge
    h.machine.Click(g.innerTop() + 3, g.outerRight);  // right side
    h.machine.Key(kKeyEsc);
    const MenuResult r = Run(21);
    EXPECT_EQ(r.choice, 21);
    EXPECT_EQ(r.accepted, 0);
    EXPECT_EQ(h.machine.PendingEvents(), 0u);
}

TEST_F(StateListMenu, PressOnTheTopLeftCornerLeavesAtOnce) {
    h.machine.Key(kKeyDown);
    h.machine.Click(g.outerTop, g.outerLeft);
    const MenuResult r = Run(21);
    EXPECT_EQ(r.choice, 22);
    EXPECT_EQ(r.accepted, 0);
    EXPECT_EQ(h.machine.PendingEvents(), 1u);  // the release was not waited for
}

TEST_F(StateListMenu, ClickRightOfTheLastColumnSelectsTheLastItem) {
    h.machine.Click(g.innerTop(), g.innerLeft() + 68);
    const MenuResult r = Run(21);
    EXPECT_EQ(r.choice, 51);
    EXPECT_EQ(r.accepted, 1);
}

TEST_F(StateListMenu, ScrollBarClicksActAsKeys) {
    struct Case {
        const char* name;
        int col;  // offset from the outer left column
        int choice;
    };
    // From item 21 the thumb is at offset 24.
    const Case cases[] = {
        {"left arrow as Left", 1, 8},
        {"right arrow as Right", 69, 34},
        {"track right of the thumb as PgDn", 50, 51},
        {"track left of the thumb as PgUp", 10, 0},
        {"right corner counts as right of the thumb", 70, 51},
    };
    for (const Case& c : cases) {
        HeadlessToolkit fresh;
        ASSERT_NO_FATAL_FAILURE(fresh.OpenTestPanel(2, 5, 6, 75, 20, 1, 31, 23));
        fresh.machine.Click(g.outerBottom, g.outerLeft + c.col);
        fresh.machine.Key(kKeyReturn);
        const MenuResult r = RunMenu(fresh.tk, 2, 21, kWidth, 52, 23, labels);
        EXPECT_EQ(r.choice, c.choice) << c.name;
        EXPECT_EQ(r.accepted, 1) << c.name;
    }
}

TEST_F(StateListMenu, HoldingTheButtonOnAnArrowActsOnce) {
    h.machine.MousePress(g.outerBottom, g.outerRight - 1);
    h.machine.MousePress(g.outerBottom, g.outerRight - 1);
    h.machine.MousePress(g.outerBottom, g.outerRight - 1);
    h.machine.MouseRelease(g.outerBottom, g.outerRight - 1);
    h.machine.Key(kKeyReturn);
    EXPECT_EQ(Run(21).choice, 34);
}

TEST_F(StateListMenu, ThumbDragPicksTheColumnReleasedOver) {
    struct Case {
        const char* name;
        int releaseRow, releaseCol;
        int choice;
    };
    const Case cases[] = {
        {"offset 24 is column 1", g.outerBottom, g.outerLeft + 24, 13},
        {"offset 45 is still column 2", g.outerBottom, g.outerLeft + 45, 26},
        {"offset 68 is column 3", g.outerBottom, g.outerLeft + 68, 39},
        {"on the right arrow: stays", g.outerBottom, g.outerLeft + 69, 0},
        {"off the bar: stays", 0, 0, 0},
    };
    for (const Case& c : cases) {
        HeadlessToolkit fresh;
        ASSERT_NO_FATAL_FAILURE(fresh.OpenTestPanel(2, 5, 6, 75, 20, 1, 31, 23));
        fresh.machine.MousePress(g.outerBottom, g.outerLeft + 2);
        fresh.machine.MousePress(g.outerBottom, g.outerLeft + 30);
        fresh.machine.MouseRelease(c.releaseRow, c.releaseCol);
        fresh.machine.Key(kKeyReturn);
        const MenuResult r = RunMenu(fresh.tk, 2, 0, kWidth, 52, 23, labels);
        EXPECT_EQ(r.choice, c.choice) << c.name;
        EXPECT_EQ(r.accepted, 1) << c.name;
    }
}

TEST_F(StateListMenu, ThumbDroppedOverTheItemsIsNotAClick) {
    h.machine.MousePress(g.outerBottom, g.outerLeft + 2);
    h.machine.MouseRelease(ItemRow(30), ItemCol(30));
    // The user then waits a moment before typing.
    h.machine.Key(kKeyDown, 100);
    h.machine.Key(kKeyReturn, 100);
    const MenuResult r = Run(0);
    EXPECT_EQ(r.choice, 1);
    EXPECT_EQ(r.accepted, 1);
}

TEST_F(StateListMenu, ThumbIsTakenOffTheBarWhileDragged) {
    h.machine.MousePress(g.outerBottom, g.outerLeft + 2);
    EXPECT_TRUE(h.RunsOutOfInput([&] { Run(0); }));
    EXPECT_EQ(ThumbOffset(), -1);
    EXPECT_EQ(Screen().Char(g.outerBottom, g.outerLeft + 2), kTrack);
}

TEST_F(StateListMenu, KeyDuringAThumbDragEndsTheDrag) {
    h.machine.MousePress(g.outerBottom, g.outerLeft + 2);
    h.machine.Key(kKeyDown);
    h.machine.Key(kKeyReturn);
    const MenuResult r = Run(0);
    EXPECT_EQ(r.choice, 1);
    EXPECT_EQ(r.accepted, 1);
}

TEST_F(StateListMenu, WithoutAMouseTheKeyboardWorks) {
    h.machine.mouseButtons = 0;
    h.machine.Key(kKeyDown);
    h.machine.Key(kKeyReturn);
    EXPECT_EQ(Run(21).choice, 22);
}

// 20 items in columns of 3, three columns of 10 cells visible in a 30 x 3
// interior: seven columns in all, thumb step (30 - 2) \ 6 = 4.
class WideMenu : public MenuTest {
protected:
    static constexpr Geometry g{9, 4, 40, 8};
    void SetUp() override { h.OpenTestPanel(3, 10, 5, 41, 9, 1, 31, 30); }
    std::string TopLeftItem() { return Text(Screen(), g.innerTop(), g.innerLeft(), 7); }
    int ThumbOffset() {
        for (int c = g.outerLeft; c <= g.outerRight; ++c)
            if (Screen().Char(g.outerBottom, c) == kThumb) return c - g.outerLeft;
        return -1;
    }
    std::vector<std::string> labels = Labels(20, 9);
};

TEST_F(WideMenu, ScrollsOneColumnAtATimeAndBackOnHome) {
    struct Case {
        const char* name;
        std::vector<KeyCode> keys;
        const char* topLeft;
        int thumb;
        int choice;
    };
    const Case cases[] = {
        {"all fits up to the third column", {kKeyRight, kKeyRight}, "Item 00", 10, 6},
        {"the fourth column scrolls by one", {kKeyRight, kKeyRight, kKeyRight}, "Item 03", 14, 9},
        {"the last column", {kKeyEnd}, "Item 12", 26, 19},
        {"Home from the far right", {kKeyEnd, kKeyHome}, "Item 00", 2, 0},
        {"Left past the first shown column",
         {kKeyEnd, kKeyLeft, kKeyLeft, kKeyLeft},
         "Item 09",
         14,
         10},
        {"PgDn by three columns", {kKeyDown, kKeyPgDn}, "Item 03", 14, 10},
        {"PgUp back", {kKeyDown, kKeyPgDn, kKeyPgUp}, "Item 00", 2, 1},
    };
    for (const Case& c : cases) {
        HeadlessToolkit fresh;
        ASSERT_NO_FATAL_FAILURE(fresh.OpenTestPanel(3, 10, 5, 41, 9, 1, 31, 30));
        for (KeyCode k : c.keys) fresh.machine.Key(k);
        EXPECT_TRUE(fresh.RunsOutOfInput([&] { RunMenu(fresh.tk, 3, 0, 10, 20, 30, labels); }));
        h.machine.Screen() = fresh.machine.Screen();
        EXPECT_EQ(TopLeftItem(), c.topLeft) << c.name;
        EXPECT_EQ(ThumbOffset(), c.thumb) << c.name;

        for (KeyCode k : c.keys) fresh.machine.Key(k);
        fresh.machine.Key(kKeyReturn);
        EXPECT_EQ(RunMenu(fresh.tk, 3, 0, 10, 20, 30, labels).choice, c.choice) << c.name;
    }
}

TEST_F(WideMenu, TheFocusFollowsTheHighlightIntoAScrolledColumn) {
    h.machine.Key(kKeyEnd);
    EXPECT_TRUE(h.RunsOutOfInput([&] { RunMenu(h.tk, 3, 0, 10, 20, 30, labels); }));
    // Item 19 of columns of three, the columns from item 12 shown: the
    // third shown column, its second row.
    EXPECT_EQ(TopLeftItem(), "Item 12");
    EXPECT_EQ(Screen().focus, (ScreenFocus{g.innerTop() + 1, g.innerLeft() + 2 * 10}));
}

TEST_F(WideMenu, OnlyVisibleColumnsAreDrawn) {
    h.machine.Key(kKeyEnd);
    EXPECT_TRUE(h.RunsOutOfInput([&] { RunMenu(h.tk, 3, 0, 10, 20, 30, labels); }));
    const TextScreen& s = Screen();
    EXPECT_EQ(Text(s, g.innerTop(), g.innerLeft(), 30), "Item 12   Item 15   Item 18   ");
    EXPECT_EQ(Text(s, g.innerTop() + 1, g.innerLeft(), 30), "Item 13   Item 16   Item 19   ");
    EXPECT_EQ(Text(s, g.innerTop() + 2, g.innerLeft(), 30), "Item 14   Item 17             ");
}

TEST_F(WideMenu, ThumbDragScrollsToTheColumn) {
    // Offset 13 \ step 4 = column 3: the fourth column, scrolled into view.
    h.machine.MousePress(g.outerBottom, g.outerLeft + 2);
    h.machine.MouseRelease(g.outerBottom, g.outerLeft + 13);
    EXPECT_TRUE(h.RunsOutOfInput([&] { RunMenu(h.tk, 3, 0, 10, 20, 30, labels); }));
    EXPECT_EQ(TopLeftItem(), "Item 03");
    EXPECT_EQ(ThumbOffset(), 14);
}

TEST_F(MenuTest, OneColumnMenuKeepsTheThumbAtTwo) {
    // Six items in a 24 x 6 interior.
    ASSERT_NO_FATAL_FAILURE(h.OpenTestPanel(3, 28, 9, 53, 16, 2, 124, 112));
    const std::vector<std::string> items = Labels(6, 24);
    h.machine.Key(kKeyPgDn);
    EXPECT_TRUE(h.RunsOutOfInput([&] { Run(3, 0, 24, 6, 112, items); }));
    const TextScreen& s = Screen();
    std::string bar = "╚←█";
    for (int i = 0; i < 21; ++i) bar += "▒";
    EXPECT_EQ(Text(s, 15, 27, 26), bar + "→╝");
    EXPECT_EQ(s.Attr(15, 28), 0x07);  // 112 with halves swapped
    EXPECT_EQ(s.Attr(15, 30), 112);
    // PgDn moves by six and stops on item 5, the last row.
    EXPECT_EQ(s.Attr(14, 28), 0x07);
    EXPECT_EQ(s.Attr(9, 28), 112);

    h.machine.Key(kKeyPgDn);
    h.machine.Key(kKeyReturn);
    EXPECT_EQ(Run(3, 0, 24, 6, 112, items).choice, 5);
}

TEST_F(MenuTest, ItemAsWideAsTheInteriorOnTheLastRowScrollsThePanel) {
    ASSERT_NO_FATAL_FAILURE(h.OpenTestPanel(5, 30, 10, 41, 14, 1, 31, 30));  // interior 10 x 3
    const std::vector<std::string> items = {"AAAAAAAAAA", "BBBBBBBBBB", "CCCCCCCCCC"};
    EXPECT_TRUE(h.RunsOutOfInput([&] { Run(5, 0, 10, 3, 30, items); }));
    const TextScreen& s = Screen();
    EXPECT_EQ(Text(s, 10, 30, 10), "BBBBBBBBBB");
    EXPECT_EQ(Text(s, 11, 30, 10), "CCCCCCCCCC");
    EXPECT_EQ(Text(s, 12, 30, 10), "          ");
}

TEST_F(MenuTest, ItemsAreCutToTheColumnWidth) {
    ASSERT_NO_FATAL_FAILURE(h.OpenTestPanel(5, 30, 10, 51, 14, 1, 31, 30));  // interior 20 x 3
    const std::vector<std::string> items = {"Longer than eight", "B", "C", "D"};
    EXPECT_TRUE(h.RunsOutOfInput([&] { Run(5, 0, 8, 4, 30, items); }));
    EXPECT_EQ(Text(Screen(), 10, 30, 20), "Longer tD           ");
}

TEST_F(MenuTest, CallsThatWouldBreakTheLayoutAreRefused) {
    ASSERT_NO_FATAL_FAILURE(h.OpenTestPanel(2, 5, 6, 75, 20, 1, 31, 23));    // interior 69 x 13
    ASSERT_NO_FATAL_FAILURE(h.OpenTestPanel(6, 10, 22, 30, 23, 1, 31, 23));  // no interior rows
    const std::vector<std::string> items = Labels(300);
    struct Case {
        const char* name;
        int number, columnWidth, count;
        std::size_t listSize;
    };
    const Case cases[] = {
        {"panel not open", 5, 17, 52, 52},
        {"panel number 0", 0, 17, 52, 52},
        {"panel number 40", 40, 17, 52, 52},
        {"column width 0", 2, 0, 52, 52},
        {"negative column width", 2, -3, 52, 52},
        {"column width wider than the interior", 2, 70, 52, 52},
        {"count 0", 2, 17, 0, 52},
        {"negative count", 2, 17, -1, 52},
        {"count 256", 2, 17, 256, 300},
        {"panel without interior rows", 6, 5, 3, 52},
    };
    for (const Case& c : cases) {
        h.machine.Key(kKeyReturn);
        const TextScreen before = Screen();
        const std::vector<std::string> list(items.begin(),
                                            items.begin() + static_cast<long>(c.listSize));
        const MenuResult r = Run(c.number, 4, c.columnWidth, c.count, 23, list);
        EXPECT_TRUE(r.refused) << c.name;
        EXPECT_TRUE(Screen() == before) << c.name;
        EXPECT_EQ(h.machine.PendingEvents(), 1u) << c.name;
        h.machine.ReadKey();
    }
}

TEST_F(MenuTest, LimitsThemselvesAreAccepted) {
    ASSERT_NO_FATAL_FAILURE(h.OpenTestPanel(2, 5, 6, 75, 20, 1, 31, 23));
    const std::vector<std::string> items = Labels(255);
    h.machine.Key(kKeyEnd);
    h.machine.Key(kKeyReturn);
    MenuResult r = Run(2, 0, 69, 255, 23, items);
    EXPECT_FALSE(r.refused);
    EXPECT_EQ(r.choice, 254);
    h.machine.Key(kKeyReturn);
    r = Run(2, 0, 1, 1, 23, items);
    EXPECT_FALSE(r.refused);
    EXPECT_EQ(r.choice, 0);
}

}  // namespace
}  // namespace vocatrek

namespace vocatrek {
namespace {

// Items of their own colour: drawn in it, and given it back when the
// highlight moves off them; the highlight is the same on each.
TEST_F(StateListMenu, AnItemOfItsOwnColourKeepsItWhenTheHighlightLeavesIt) {
    std::vector<int> attrs(52, 23);
    attrs[1] = 0x1C;
    attrs[14] = 0x1C;
    for (int moves : {0, 1, 2}) {
        HeadlessToolkit fresh;
        fresh.OpenTestPanel(2, 5, 6, 75, 20, 1, 31, 23, "Select a State");
        for (int i = 0; i < moves; ++i) fresh.machine.Key(kKeyDown);
        EXPECT_TRUE(fresh.RunsOutOfInput([&] {
            PopupMenu(fresh.tk, 2, {.items = labels, .columnWidth = kWidth, .barAttr = 23, .itemAttrs = attrs});
        }));
        const TextScreen& screen = fresh.machine.Screen();
        EXPECT_EQ(screen.Attr(ItemRow(moves), ItemCol(moves)), 0x71) << moves << ": the highlight";
        EXPECT_EQ(screen.Attr(ItemRow(1), ItemCol(1) + 5), moves == 1 ? 0x71 : 0x1C) << moves;
        EXPECT_EQ(screen.Attr(ItemRow(14), ItemCol(14)), 0x1C) << moves;
        EXPECT_EQ(screen.Attr(ItemRow(0), ItemCol(0)), moves == 0 ? 0x71 : 23) << moves;
        EXPECT_EQ(screen.Attr(ItemRow(3), ItemCol(3)), 23) << moves;
    }
}

}  // namespace
}  // namespace vocatrek
