#include "platform/HeadlessMachine.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/terminal/InputGate.h"
#include "platform/KeyCodes.h"

namespace vocatrek {
namespace {

TEST(KeyForCharacterTest, UsLayoutScanCodes) {
    struct Case { std::uint8_t ch; KeyCode key; };
    const std::vector<Case> cases = {
        {'a', 0x1E61}, {'A', 0x1E41}, {'z', 0x2C7A}, {'m', 0x326D}, {'q', 0x1071},
        {'1', 0x0231}, {'!', 0x0221}, {'0', 0x0B30}, {')', 0x0B29}, {'@', 0x0340},
        {' ', 0x3920}, {'-', 0x0C2D}, {'_', 0x0C5F}, {'=', 0x0D3D}, {'+', 0x0D2B},
        {'[', 0x1A5B}, {'}', 0x1B7D}, {';', 0x273B}, {'"', 0x2822}, {'`', 0x2960},
        {'~', 0x297E}, {'\\', 0x2B5C}, {',', 0x332C}, {'>', 0x343E}, {'/', 0x352F},
        {13, kKeyReturn}, {27, kKeyEsc}, {8, kKeyBackspace}, {9, kKeyTab},
        {1, 0x1E01}, {26, 0x2C1A}, {0x8A, 0x008A},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyForCharacter(c.ch), c.key) << "character " << int{c.ch};
}

TEST(HeadlessMachineTest, TypeScriptsKeysInOrder) {
    HeadlessMachine m;
    m.Type("Ab\r");
    EXPECT_EQ(m.ReadKey(), 0x1E41);
    EXPECT_EQ(m.ReadKey(), 0x3062);
    EXPECT_EQ(m.ReadKey(), kKeyReturn);
    EXPECT_THROW(m.ReadKey(), ScriptExhausted);
}

TEST(HeadlessMachineTest, PollAfterAnEmptyPollWaitsForTheNextArrival) {
    HeadlessMachine m;
    m.Key(kKeyEsc, 500);
    EXPECT_FALSE(m.KeyWaiting());
    EXPECT_EQ(m.nowMs, 0);
    EXPECT_TRUE(m.KeyWaiting());
    EXPECT_EQ(m.nowMs, 500);
    EXPECT_EQ(m.blockingWaits, 1);
    EXPECT_EQ(m.ReadKey(), kKeyEsc);
    EXPECT_FALSE(m.KeyWaiting());
    EXPECT_THROW(m.KeyWaiting(), ScriptExhausted);
}

TEST(HeadlessMachineTest, WaitingPresentsTheScreen) {
    HeadlessMachine m;
    m.Key(kKeyEsc, 10);
    const int before = m.presents;
    m.ReadKey();
    EXPECT_EQ(m.presents, before + 1);
    m.Pause(5);
    EXPECT_EQ(m.presents, before + 2);
}

TEST(HeadlessMachineTest, ClickIsSeenAsPressThenRelease) {
    HeadlessMachine m;
    m.Click(4, 9);
    m.Key(kKeySpace);
    EXPECT_FALSE(m.KeyWaiting()) << "a mouse event is at the head";
    MouseState s = m.ReadMouse();
    EXPECT_EQ(s.buttons, 1);
    EXPECT_EQ(s.row, 4);
    EXPECT_EQ(s.col, 9);
    EXPECT_EQ(m.ReadMouse().buttons, 0);
    EXPECT_TRUE(m.KeyWaiting());
    s = m.ReadMouse();  // the key is not taken by the mouse read
    EXPECT_EQ(s.buttons, 0);
    EXPECT_EQ(m.ReadKey(), kKeySpace);
}

TEST(HeadlessMachineTest, ReadKeyAppliesMouseEventsAheadOfTheKey) {
    HeadlessMachine m;
    m.MousePress(2, 3);
    m.MouseMove(5, 6, true);
    m.Key(kKeyEsc);
    EXPECT_EQ(m.ReadKey(), kKeyEsc);
    const MouseState s = m.ReadMouse();
    EXPECT_EQ(s.row, 5);
    EXPECT_EQ(s.col, 6);
    EXPECT_EQ(s.buttons, 1);
}

TEST(HeadlessMachineTest, AWheelNotchIsReportedToOneReadAndKeepsTheButtons) {
    HeadlessMachine m;
    m.MousePress(2, 3);
    m.Wheel(4, 5, -1);
    m.Wheel(4, 6, 1);
    m.Key(kKeyEsc);
    EXPECT_EQ(m.ReadMouse().wheel, 0);
    const MouseState up = m.ReadMouse();
    EXPECT_EQ(up.wheel, -1);
    EXPECT_EQ(up.buttons, 1) << "a notch leaves the button held";
    EXPECT_EQ(up.row, 4);
    EXPECT_EQ(m.ReadMouse().wheel, 1);
    EXPECT_TRUE(m.KeyWaiting());
    EXPECT_EQ(m.ReadMouse().wheel, 0) << "read once, gone";
    EXPECT_EQ(m.ReadMouse().col, 6);
}

TEST(HeadlessMachineTest, InputIsJudgedWhenItReachesTheHead) {
    HeadlessMachine m;
    m.TypeUtf8("a€");
    m.Resize(24, 80);
    m.Key(kKeyReturn);
    m.Click(1, 1);
    m.Key(kKeyCtrlZ);
    m.Resize(25, 80);
    m.Key(kKeyEsc);
    m.Key(kKeyCtrlC);
    m.Key(kKeySpace);
    EXPECT_EQ(m.ReadKey(), KeyForCharacter('a'));
    EXPECT_EQ(m.bells, 0) << "nothing judged ahead of time";
    EXPECT_EQ(m.ReadKey(), kKeyEsc);
    EXPECT_EQ(m.bells, 3) << "the refused character, Return and the press";
    EXPECT_EQ(m.suspends, 1);
    EXPECT_THROW(m.ReadKey(), ScriptInterrupted);
    const MouseState mouse = m.ReadMouse();
    EXPECT_EQ(mouse.row + mouse.col, 0) << "the click at (1, 1) never reached the mouse";
    EXPECT_EQ(m.ReadKey(), kKeySpace);
}

TEST(HeadlessMachineTest, WithoutMouseScriptedMouseEventsNeverBlockTheKeyboard) {
    HeadlessMachine m;
    m.mouseButtons = 0;
    m.Click(1, 1);
    m.Key(kKeyReturn);
    // A toolkit polling loop: key first, then the mouse.
    int polls = 0;
    while (!m.KeyWaiting()) {
        EXPECT_EQ(m.ReadMouse().buttons, 0);
        ASSERT_LT(++polls, 10) << "the loop never reaches the key";
    }
    EXPECT_EQ(m.ReadKey(), kKeyReturn);
}

TEST(HeadlessMachineTest, PauseEndsEarlyOnAKeyWithoutTakingIt) {
    HeadlessMachine m;
    m.Pause(1000);
    EXPECT_EQ(m.nowMs, 1000);
    m.MousePress(0, 0, 1200);
    m.Key(kKeyEsc, 1300);
    m.Pause(2000);
    EXPECT_EQ(m.nowMs, 1300) << "a mouse event does not end the pause";
    EXPECT_EQ(m.PendingEvents(), 2u);
    m.Pause(-5);
    EXPECT_EQ(m.nowMs, 1300);
}

// A pause of 0 is a look at the keyboard: it takes no time, never
// blocks, and sees a key that has arrived by now, not one still to come.
TEST(HeadlessMachineTest, APauseOfNothingSaysWhetherAKeyHasArrivedWithoutWaiting) {
    HeadlessMachine m;
    m.Key(kKeyEsc, 500);
    m.nowMs = 499;
    EXPECT_FALSE(m.Pause(0));
    EXPECT_EQ(m.nowMs, 499);
    EXPECT_EQ(m.Milliseconds(), 499);
    m.nowMs = 500;
    EXPECT_TRUE(m.Pause(0)) << "a key arriving at this very moment is there";
    EXPECT_EQ(m.ReadKey(), kKeyEsc);
    EXPECT_FALSE(m.Pause(0));
    EXPECT_FALSE(m.Pause(0)) << "a look after an empty one does not block either";
    EXPECT_EQ(m.blockingWaits, 0);
    EXPECT_EQ(m.presents, 4) << "each look shows the screen";
}

TEST(HeadlessMachineTest, AKeyRefusedWhileTooSmallDoesNotEndAPause) {
    HeadlessMachine m;
    m.Resize(20, 70, 100);
    m.Key(kKeyEsc, 200);
    m.Resize(25, 80, 300);
    m.Key(kKeySpace, 400);
    m.Pause(1000);
    EXPECT_EQ(m.nowMs, 400);
    EXPECT_EQ(m.ReadKey(), kKeySpace);
    EXPECT_EQ(m.bells, 1);
}

TEST(HeadlessMachineTest, EventsNeverArriveBeforeEarlierScriptedOnes) {
    HeadlessMachine m;
    m.Key(kKeyF1, 300);
    m.Key(kKeyF2, 100);
    EXPECT_EQ(m.ReadKey(), kKeyF1);
    EXPECT_EQ(m.nowMs, 300);
    EXPECT_EQ(m.ReadKey(), kKeyF2);
    EXPECT_EQ(m.nowMs, 300);
}

TEST(HeadlessMachineTest, PrinterPortsAndCapture) {
    HeadlessMachine m;
    EXPECT_EQ(m.PrinterStatus(1), kPrinterReady);
    for (int port : {2, 3}) EXPECT_NE(m.PrinterStatus(port), kPrinterReady) << port;
    m.printerStatus = 0x20;
    EXPECT_EQ(m.PrinterStatus(1), 0x20);
    const std::array<std::uint8_t, 3> bytes = {'A', '\r', '\n'};
    EXPECT_TRUE(m.PrinterWrite(bytes));
    m.printerWriteFails = true;
    EXPECT_FALSE(m.PrinterWrite(bytes));
    EXPECT_EQ(m.printed, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

TEST(HeadlessMachineTest, StartsWithABlankScreen) {
    HeadlessMachine m;
    for (int i = 0; i < TextScreen::kCells; ++i) {
        ASSERT_EQ(m.Screen().bytes[2 * i], ' ');
        ASSERT_EQ(m.Screen().bytes[2 * i + 1], 7);
    }
}

}  // namespace
}  // namespace vocatrek
