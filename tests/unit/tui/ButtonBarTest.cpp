#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/KeyCodes.h"
#include "tests/support/HeadlessToolkit.h"
#include "tests/support/ScreenText.h"
#include "tui/controls/ButtonBar.h"
#include "tui/drawing/Panels.h"
#include "tui/Services.h"

namespace vocatrek {
namespace {

using testing::HeadlessToolkit;
using testing::RowText;

struct BarButton {
    int panel;
    const char* label;
    KeyCode hotKey;
    int rowOffset, columnOffset;
};

// The record viewer's bar: seven buttons in "Functions" (inner top-left
// row 2, column 60, 0-based), three in "Options" (row 19, column 7).
const BarButton kViewerBar[] = {
    {2, "  Page UP  ", kKeyPgUp, 0, 0},  {2, "  Page DN  ", kKeyPgDn, 3, 0},
    {2, " Add Entry ", kKeyIns, 6, 0},   {2, " Del Entry ", kKeyDel, 9, 0},
    {2, " Edit Entry", kKeyHome, 12, 0}, {2, "Print Entry", kKeyEnd, 15, 0},
    {2, " State Menu", kKeyUp, 18, 0},   {4, "F1 - Help", kKeyF1, 0, 0},
    {4, "F2 - Boss Key", kKeyF2, 0, 13}, {4, "F10 - Quit", kKeyF10, 0, 30},
};

constexpr int kNormal = 31, kHighlight = 30, kPressed = 0x71;

struct PollResult {
    bool refused = false;
    int current = -7, chosen = -7;
};

class ViewerBar : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(h.OpenTestPanel(2, 60, 2, 76, 24, 1, 31, 31, "Functions"));
        ASSERT_NO_FATAL_FAILURE(h.OpenTestPanel(4, 7, 19, 52, 23, 1, 31, 31, "Options"));
        HideMouse(h.tk);
        for (int n = 1; n <= 10; ++n) {
            const BarButton& b = kViewerBar[n - 1];
            const ButtonSpec spec{.rowOffset = b.rowOffset, .columnOffset = b.columnOffset,
                                  .label = b.label, .hotKey = b.hotKey, .frame = 1,
                                  .normalAttr = kNormal, .highlightAttr = kHighlight};
            ASSERT_EQ(DefineButton(h.tk, b.panel, n, spec), ButtonDefinition::Defined);
        }
    }

    // Closes and reopens both panels and defines the bar again: the screen
    // and the bar state as after SetUp.
    void Rebuild() {
        ClosePanel(h.tk, 4);
        ClosePanel(h.tk, 2);
        SetUp();
    }

    PollResult Poll(int current, int first = 1, int count = 10) {
        const std::optional<ButtonPoll> poll =
            PollButtonBar(h.tk, static_cast<std::int16_t>(current), {.first = first, .count = count});
        if (!poll) return {.refused = true};
        return {.current = poll->current, .chosen = poll->chosen};
    }

    // Screen cell of a button's box, 0-based.
    struct Box {
        int row, col, width;
    };
    static Box BoxOf(int n) {
        const BarButton& b = kViewerBar[n - 1];
        const int top = b.panel == 2 ? 2 : 19, left = b.panel == 2 ? 60 : 7;
        return {top + b.rowOffset, left + b.columnOffset,
                static_cast<int>(std::string(b.label).size()) + 4};
    }
    // The attribute all cells of button n's box share, or -1.
    int BoxAttr(int n) {
        const Box box = BoxOf(n);
        const TextScreen& s = h.machine.Screen();
        const int attr = s.Attr(box.row, box.col);
        for (int r = box.row; r < box.row + 3; ++r)
            for (int c = box.col; c < box.col + box.width; ++c)
                if (s.Attr(r, c) != attr) return -1;
        return attr;
    }
    // Buttons whose box is not in the normal attribute.
    std::vector<int> Lit() {
        std::vector<int> lit;
        for (int n = 1; n <= 10; ++n)
            if (BoxAttr(n) != kNormal) lit.push_back(n);
        return lit;
    }
    // A cell in the middle of button n's label.
    std::pair<int, int> Inside(int n) {
        const Box box = BoxOf(n);
        return {box.row + 1, box.col + box.width / 2};
    }

    HeadlessToolkit h;
};

TEST_F(ViewerBar, DefineButtonDrawsAFramedBox) {
    const TextScreen& s = h.machine.Screen();
    EXPECT_EQ(RowText(s, 6, 61, 75), "┌─────────────┐");
    EXPECT_EQ(RowText(s, 7, 61, 75), "│   Page DN   │");
    EXPECT_EQ(RowText(s, 8, 61, 75), "└─────────────┘");
    EXPECT_EQ(RowText(s, 21, 21, 37), "│ F2 - Boss Key │");
    EXPECT_EQ(RowText(s, 21, 38, 51), "│ F10 - Quit │");
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(BoxAttr(n), kNormal) << "button " << n;
}

TEST_F(ViewerBar, FirstPollHighlightsTheCurrentButton) {
    h.machine.mouseButtons = 0;
    const PollResult r = Poll(8);
    EXPECT_EQ(r.chosen, 0);
    EXPECT_EQ(r.current, 8);
    EXPECT_FALSE(r.refused);
    EXPECT_EQ(Lit(), std::vector<int>{8});
    EXPECT_EQ(BoxAttr(8), kHighlight);
}

TEST_F(ViewerBar, HotKeysChooseTheirButtonWhateverIsCurrent) {
    h.machine.mouseButtons = 0;
    for (int n = 1; n <= 10; ++n) {
        h.machine.Key(kViewerBar[n - 1].hotKey);
        const PollResult r = Poll(8);
        EXPECT_EQ(r.chosen, n) << "hot key of button " << n;
        EXPECT_EQ(r.current, n) << "hot key of button " << n;
        EXPECT_EQ(Lit(), std::vector<int>{n}) << "hot key of button " << n;
        EXPECT_EQ(BoxAttr(n), kHighlight) << "hot key of button " << n;
        // Back to the start for the next key.
        h.machine.Key(kKeyEsc);
        Poll(n);
    }
}

TEST_F(ViewerBar, KeyMovesAndTheirEnds) {
    struct Case {
        const char* name;
        int current;
        std::vector<KeyCode> keys;
        int newCurrent, chosen;
        std::vector<int> lit;
    };
    const Case cases[] = {
        {"Right on button 10 runs off the end", 10, {kKeyRight}, 11, 0, {}},
        {"Left on button 1 runs off the start", 1, {kKeyLeft}, 0, 0, {}},
        {"Esc leaves nothing highlighted", 5, {kKeyEsc}, 0, 0, {}},
        {"Right on 7 crosses into the Options panel", 7, {kKeyRight}, 8, 0, {8}},
        {"Left on 8 crosses back", 8, {kKeyLeft}, 7, 0, {7}},
        {"several moves in one poll", 2, {kKeyRight, kKeyRight, kKeyLeft}, 3, 0, {3}},
        {"Return chooses the current button", 5, {kKeyReturn}, 5, 5, {5}},
        {"a letter changes nothing", 4, {KeyForCharacter('p')}, 4, 0, {4}},
        {"a key with scan code 0 changes nothing", 4, {0x0082}, 4, 0, {4}},
        {"a move and then a hot key", 1, {kKeyRight, kKeyF10}, 10, 10, {10}},
    };
    for (const Case& c : cases) {
        Rebuild();
        h.machine.mouseButtons = 0;
        for (KeyCode k : c.keys) h.machine.Key(k);
        const PollResult r = Poll(c.current);
        EXPECT_EQ(r.current, c.newCurrent) << c.name;
        EXPECT_EQ(r.chosen, c.chosen) << c.name;
        EXPECT_EQ(Lit(), c.lit) << c.name;
        for (int n : c.lit) EXPECT_EQ(BoxAttr(n), kHighlight) << c.name;
    }
}

TEST_F(ViewerBar, KeysTheBarDoesNotUseAreHandedBack) {
    struct Case {
        const char* name;
        KeyCode key;
        int first, count;
        KeyCode otherKey;
        int chosen;
    };
    const Case cases[] = {
        {"a character", KeyForCharacter('/'), 1, 10, KeyForCharacter('/'), 0},
        {"a key with scan code 0", 0x0082, 1, 10, 0x0082, 0},
        {"a function key no button has", kKeyF3, 1, 10, kKeyF3, 0},
        {"the hot key of a button outside the polled range", kKeyF1, 1, 7, kKeyF1, 0},
        {"a hot key chooses and hands back nothing", kKeyF10, 1, 10, 0, 10},
        {"Return chooses and hands back nothing", kKeyReturn, 1, 10, 0, 4},
        {"a move hands back nothing", kKeyRight, 1, 10, 0, 0},
        {"Esc hands back nothing", kKeyEsc, 1, 10, 0, 0},
    };
    for (const Case& c : cases) {
        Rebuild();
        h.machine.mouseButtons = 0;
        h.machine.Key(c.key);
        const std::optional<ButtonPoll> poll = PollButtonBar(h.tk, 4, {.first = c.first, .count = c.count});
        ASSERT_TRUE(poll) << c.name;
        EXPECT_EQ(poll->otherKey, c.otherKey) << c.name;
        EXPECT_EQ(poll->chosen, c.chosen) << c.name;
    }
}

TEST_F(ViewerBar, CurrentOutsideTheBarIsHandedBack) {
    h.machine.mouseButtons = 0;
    h.machine.Key(kKeyReturn);
    for (int current : {0, 11, 12}) {
        const PollResult r = Poll(current);
        EXPECT_EQ(r.current, current);
        EXPECT_EQ(r.chosen, 0);
    }
    EXPECT_EQ(Lit(), std::vector<int>{});
    EXPECT_EQ(h.machine.PendingEvents(), 1u);  // no key was read
}

TEST_F(ViewerBar, BarOverPartOfTheButtons) {
    h.machine.mouseButtons = 0;
    // Buttons 8..10 only: Left on 8 gives 7 and returns; F1 is not in 1..7.
    h.machine.Key(kKeyLeft);
    PollResult r = Poll(8, 8, 3);
    EXPECT_EQ(r.current, 7);
    EXPECT_EQ(r.chosen, 0);
    EXPECT_EQ(Lit(), std::vector<int>{});
    h.machine.Key(kKeyF1);
    r = Poll(3, 1, 7);
    EXPECT_EQ(r.chosen, 0);
    EXPECT_EQ(r.current, 3);
}

// The viewer's focus is the shop's name until the user moves along the
// bar; then it is the first cell of the current button's label until a
// button is chosen.
TEST_F(ViewerBar, TheFocusFollowsTheHighlightOnceTheUserMovesAlongTheBar) {
    const int mouse = std::exchange(h.machine.mouseButtons, 0);
    const ScreenFocus name{3, 16};
    TextScreen& s = h.machine.Screen();
    auto label = [](int n) { return ScreenFocus{BoxOf(n).row + 1, BoxOf(n).col + 2}; };
    s.focus = name;

    Poll(8);
    EXPECT_EQ(s.focus, name) << "the first highlight leaves the caller's focus";
    h.machine.Key(kKeyF1);
    EXPECT_EQ(Poll(8).chosen, 8);
    EXPECT_EQ(s.focus, name) << "a hot key chooses without moving the focus";

    h.machine.Key(kKeyRight);
    Poll(8);
    EXPECT_EQ(s.focus, label(9)) << "Right";
    h.machine.Key(KeyForCharacter('p'));
    Poll(9);
    EXPECT_EQ(s.focus, label(9)) << "a key that moves nothing";
    h.machine.Key(kKeyLeft);
    h.machine.Key(kKeyLeft);
    Poll(9);
    EXPECT_EQ(s.focus, label(7)) << "Left twice, across the panels";
    h.machine.Key(kKeyPgDn);
    EXPECT_EQ(Poll(7).chosen, 2);
    EXPECT_EQ(s.focus, label(2)) << "the button chosen after a move";

    // After a choice the caller's focus holds again.
    s.focus = name;
    Poll(2);
    EXPECT_EQ(s.focus, name);
    // Left past the start: the caller goes round to the last button.
    h.machine.Key(kKeyLeft);
    const PollResult off = Poll(1);
    EXPECT_EQ(off.current, 0);
    Poll(10);
    EXPECT_EQ(s.focus, label(10)) << "round from the start";

    Rebuild();
    h.machine.mouseButtons = mouse;
    h.machine.Screen().focus = name;
    const auto [row, col] = Inside(4);
    h.machine.MousePress(row, col);
    EXPECT_TRUE(h.RunsOutOfInput([&] { Poll(8); }));
    EXPECT_EQ(h.machine.Screen().focus, label(4)) << "a press on a button";
}

TEST_F(ViewerBar, MousePressAndReleaseOnAButtonChoosesIt) {
    const auto [row, col] = Inside(2);
    h.machine.Click(row, col);
    const PollResult r = Poll(8);
    EXPECT_EQ(r.chosen, 2);
    EXPECT_EQ(r.current, 2);
    EXPECT_EQ(Lit(), std::vector<int>{2});
    EXPECT_EQ(BoxAttr(2), kHighlight);
}

TEST_F(ViewerBar, AHeldButtonHasThePressedLook) {
    const auto [row, col] = Inside(2);
    h.machine.MousePress(row, col);
    EXPECT_TRUE(h.RunsOutOfInput([&] { Poll(8); }));
    EXPECT_EQ(BoxAttr(2), kPressed);
    EXPECT_EQ(BoxAttr(8), kNormal);
}

TEST_F(ViewerBar, DragOntoAnotherButtonChoosesThatOne) {
    const auto [row2, col2] = Inside(2);
    const auto [row3, col3] = Inside(3);
    h.machine.MousePress(row2, col2);
    h.machine.MousePress(row3, col3);
    h.machine.MouseRelease(row3, col3);
    const PollResult r = Poll(8);
    EXPECT_EQ(r.chosen, 3);
    EXPECT_EQ(Lit(), std::vector<int>{3});
}

TEST_F(ViewerBar, DragOffAllButtonsChoosesNothing) {
    const auto [row, col] = Inside(2);
    h.machine.MousePress(row, col);
    h.machine.MousePress(12, 30);
    h.machine.MouseRelease(12, 30);
    h.machine.MouseRelease(12, 31);
    const PollResult r = Poll(8);
    EXPECT_EQ(r.chosen, 0);
    EXPECT_EQ(r.current, 2);
    EXPECT_EQ(Lit(), std::vector<int>{2});
    EXPECT_EQ(BoxAttr(2), kHighlight);
}

TEST_F(ViewerBar, HoldingTheButtonTakesSeveralPollsToAClick) {
    // The viewer's loop: poll until something is chosen.
    const auto [row, col] = Inside(6);
    h.machine.MousePress(row, col);
    h.machine.MousePress(row, col);
    h.machine.MousePress(row, col);
    h.machine.MouseRelease(row, col);
    ButtonPoll poll{.current = 8};
    int polls = 0;
    while (poll.chosen == 0 && polls < 20) {
        poll = PollButtonBar(h.tk, poll.current, {.first = 1, .count = 10}).value();
        ++polls;
    }
    EXPECT_EQ(poll.chosen, 6);
    EXPECT_EQ(polls, 3);
}

TEST_F(ViewerBar, ReleaseWithoutAPressChoosesNothing) {
    const auto [row, col] = Inside(4);
    h.machine.MouseRelease(row, col);
    const PollResult r = Poll(8);
    EXPECT_EQ(r.chosen, 0);
    EXPECT_EQ(r.current, 8);
}

TEST_F(ViewerBar, PressOffTheButtonsReturnsAtOnce) {
    h.machine.MousePress(12, 30);
    h.machine.Key(kKeyF2);
    PollResult r = Poll(8);
    EXPECT_EQ(r.chosen, 0);
    EXPECT_EQ(h.machine.PendingEvents(), 1u);
    r = Poll(r.current);
    EXPECT_EQ(r.chosen, 9);
}

TEST_F(ViewerBar, AnIdleCallerLoopWaitsInsteadOfSpinning) {
    for (int buttons : {0, 2}) {
        Rebuild();
        h.machine.mouseButtons = buttons;
        h.machine.Key(KeyForCharacter('z'));
        std::int16_t current = 8;
        int polls = 0;
        const bool ranOut = h.RunsOutOfInput([&] {
            while (polls < 1000) {
                ++polls;
                current = PollButtonBar(h.tk, current, {.first = 1, .count = 10}).value().current;
            }
        });
        EXPECT_TRUE(ranOut) << buttons << " mouse buttons";
        EXPECT_LE(polls, 3) << buttons << " mouse buttons";
    }
}

TEST_F(ViewerBar, AWheelNotchActsAsItsHotKeyWhereverTheMouseIs) {
    h.tk.buttons.wheelDownKey = kKeyPgUp;
    h.tk.buttons.wheelUpKey = kKeyPgDn;
    h.machine.Wheel(5, 5, 1);
    const PollResult down = Poll(8);
    EXPECT_EQ(down.chosen, 1);
    EXPECT_EQ(down.current, 1);
    h.machine.Wheel(21, 40, -1);
    const PollResult up = Poll(down.current);
    EXPECT_EQ(up.chosen, 2);
    EXPECT_EQ(up.current, 2);
    EXPECT_EQ(Lit(), std::vector<int>{2});
}

TEST_F(ViewerBar, WithoutWheelKeysTheWheelChoosesNothing) {
    h.machine.Wheel(5, 5, 1);
    const PollResult r = Poll(8);
    EXPECT_EQ(r.chosen, 0);
    EXPECT_EQ(r.current, 8);
    EXPECT_EQ(Lit(), std::vector<int>{8});
}

TEST_F(ViewerBar, MonochromeCurrentButtonIsReverseVideo) {
    h.machine.mouseButtons = 0;
    h.machine.Screen().mode = TextScreen::kMonochromeMode;
    Poll(8);
    EXPECT_EQ(BoxAttr(8), 0x70);
    EXPECT_EQ(Lit(), std::vector<int>{8});
    h.machine.Key(kKeyRight);
    Poll(8);
    EXPECT_EQ(Lit(), std::vector<int>{9}) << "moved with the highlight";
    EXPECT_EQ(BoxAttr(9), 0x70);
}

TEST_F(ViewerBar, InvalidRangesAreRefused) {
    struct Case {
        int first, count;
    };
    for (Case c : {Case{0, 10}, {-1, 10}, {33, 1}, {30, 3}, {22, 11}}) {
        h.machine.Key(kKeyF1);
        const TextScreen before = h.machine.Screen();
        const PollResult r = Poll(8, c.first, c.count);
        EXPECT_TRUE(r.refused) << c.first << "+" << c.count;
        EXPECT_TRUE(h.machine.Screen() == before) << c.first << "+" << c.count;
        EXPECT_EQ(h.machine.PendingEvents(), 1u) << c.first << "+" << c.count;
        h.machine.ReadKey();
    }
    h.machine.mouseButtons = 0;
    EXPECT_FALSE(Poll(8, 1, 31).refused);  // last button 31 is allowed
}

TEST(DefineButton, RefusedCallsDrawNothingAndClearTheBar) {
    struct Case {
        const char* name;
        int panel, button, frame;
        ButtonDefinition refusal;
    };
    constexpr ButtonDefinition kPanel = ButtonDefinition::PanelNotOpen;
    constexpr ButtonDefinition kButton = ButtonDefinition::BadButton;
    const Case cases[] = {
        {"panel not open", 3, 1, 1, kPanel}, {"panel number 0", 0, 1, 1, kPanel},
        {"button 0", 2, 0, 1, kButton},      {"button 33", 2, 33, 1, kButton},
        {"frame 9", 2, 1, 9, kButton},       {"negative frame", 2, 1, -1, kButton},
    };
    for (const Case& c : cases) {
        HeadlessToolkit h;
        ASSERT_NO_FATAL_FAILURE(h.OpenTestPanel(2, 60, 2, 76, 24, 1, 31, 31));
        h.tk.buttons.current = 4;
        h.tk.buttons.lastPressed = 4;
        h.tk.buttons.pressed = true;
        const TextScreen before = h.machine.Screen();
        const ButtonSpec spec{.label = "Label", .hotKey = kKeyF1, .frame = c.frame,
                              .normalAttr = 31, .highlightAttr = 30};
        EXPECT_EQ(DefineButton(h.tk, c.panel, c.button, spec), c.refusal) << c.name;
        EXPECT_TRUE(h.machine.Screen() == before) << c.name;
        EXPECT_EQ(h.tk.buttons.current, 0) << c.name;
        EXPECT_EQ(h.tk.buttons.lastPressed, 0) << c.name;
        EXPECT_FALSE(h.tk.buttons.pressed) << c.name;
    }
}

TEST(DefineButton, HotKeysAreSearchedInOrderAfterTheMoveKeys) {
    HeadlessToolkit h;
    ASSERT_NO_FATAL_FAILURE(h.OpenTestPanel(2, 60, 2, 76, 24, 1, 31, 31));
    h.machine.mouseButtons = 0;
    const KeyCode x = KeyForCharacter('x');
    const KeyCode keys[] = {kKeyRight, x, x};
    for (int n = 1; n <= 3; ++n) {
        const ButtonSpec spec{.rowOffset = 3 * (n - 1), .label = "Btn", .hotKey = keys[n - 1],
                              .frame = 2, .normalAttr = 31, .highlightAttr = 30};
        ASSERT_EQ(DefineButton(h.tk, 2, n, spec), ButtonDefinition::Defined);
    }
    h.machine.Key(x);
    ButtonPoll poll = PollButtonBar(h.tk, 1, {.first = 1, .count = 3}).value();
    EXPECT_EQ(poll.chosen, 2);

    // Right moves; it is never reported as button 1's hot key.
    h.machine.Key(kKeyRight);
    poll = PollButtonBar(h.tk, 1, {.first = 1, .count = 3}).value();
    EXPECT_EQ(poll.chosen, 0);
    EXPECT_EQ(poll.current, 2);
    EXPECT_EQ(RowText(h.machine.Screen(), 3, 61, 67), "╔═════╗");
}

}  // namespace
}  // namespace vocatrek
