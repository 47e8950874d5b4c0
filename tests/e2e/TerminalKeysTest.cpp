// Keys and the mouse through a real pseudo-terminal: what the common
// terminals send arrives as BIOS key codes, mouse reports as cells of
// the screen.

#include <gtest/gtest.h>

#include "support/Probe.h"

namespace vocatrek::e2e {
namespace {

struct KeyCase {
    const char* what;
    std::string bytes;
    int events;
    std::string log;
};

TEST(TerminalKeys, SequencesOfTheCommonTerminals) {
    Probe probe;
    ASSERT_TRUE(probe.Ready()) << probe.term().ScreenText();
    const std::vector<KeyCase> cases = {
        {"xterm arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", 4, "k4800 k5000 k4D00 k4B00"},
        {"application arrows", "\x1bOA\x1bOD", 2, "k4800 k4B00"},
        {"VTE Home/End", "\x1b[H\x1b[F", 2, "k4700 k4F00"},
        {"SS3 Home/End", "\x1bOH\x1bOF", 2, "k4700 k4F00"},
        {"tmux Home/End", "\x1b[1~\x1b[4~", 2, "k4700 k4F00"},
        {"rxvt Home/End", "\x1b[7~\x1b[8~", 2, "k4700 k4F00"},
        {"Ins Del PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", 4, "k5200 k5300 k4900 k5100"},
        {"F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", 4, "k3B00 k3C00 k3D00 k3E00"},
        {"console F1, F10", "\x1b[[A\x1b[21~", 2, "k3B00 k4400"},
        {"Ctrl+End", "\x1b[1;5F\x1b[8^", 2, "k7500 k7500"},
        {"Backspace both ways", "\x7f\x08", 2, "k0E08 k0E08"},
        {"Tab Return keypad-Enter", "\t\r\x1bOM", 3, "k0F09 k1C0D k1C0D"},
        {"Ctrl+\\ is a key", "\x1c", 1, "k001C"},
        {"letters", "aZ5", 3, "k1E61 k2C5A k0635"},
        {"UTF-8", "é€ü", 2, "k0082 k0081"},
        {"unknown dropped whole", "\x1b[99~x\x1b[?1;2c", 1, "k2D78"},
        {"Esc Esc", "\x1b\x1b", 1, "k011B"},
        {"Alt+x", "\x1bx", 2, "k011B k2D78"},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(probe.Exchange(c.bytes, c.events), c.log) << c.what;
}

TEST(TerminalKeys, LoneEscArrivesAfterItsDelay) {
    Probe probe;
    ASSERT_TRUE(probe.Ready());
    EXPECT_EQ(probe.Exchange("\x1b", 1), "k011B");
}

TEST(TerminalKeys, SequenceSplitAcrossWritesIsOneKey) {
    Launch launch = ProbeLaunch();
    launch.env["ESCDELAY"] = "2000";  // the pause below must not end the sequence
    Probe probe(launch);
    ASSERT_TRUE(probe.Ready());
    probe.term().Send(kProbeClear);
    ASSERT_TRUE(probe.WaitEvents(0));
    probe.term().Send("\x1b[1;");
    probe.term().WaitQuiet(100ms);
    probe.term().Send("5F");
    ASSERT_TRUE(probe.WaitEvents(1));
    EXPECT_EQ(probe.Log(), "k7500");
}

TEST(TerminalKeys, KeysAsLibvtermSendsThem) {
    Probe probe;
    ASSERT_TRUE(probe.Ready());
    probe.term().Send(kProbeClear);
    ASSERT_TRUE(probe.WaitEvents(0));
    probe.term().Key(VTERM_KEY_HOME);
    probe.term().Key(VTERM_KEY_END, VTERM_MOD_CTRL);
    probe.term().Key(VTERM_KEY_FUNCTION(10));
    probe.term().Key(VTERM_KEY_PAGEDOWN);
    probe.term().Char(U'è');
    ASSERT_TRUE(probe.WaitEvents(5)) << probe.Log();
    EXPECT_EQ(probe.Log(), "k4700 k7500 k4400 k5100 k008A");
}

TEST(TerminalMouse, PressDragReleaseInCellsOfTheCentredScreen) {
    Probe probe(ProbeLaunch(30, 100));  // the screen starts at terminal row 3, column 11
    ASSERT_TRUE(probe.Ready());
    ASSERT_TRUE(probe.term().WaitUntil([&] { return probe.term().MouseMode() != 0; }))
        << "mouse reporting is on while the program runs";
    probe.term().Send(kProbeClear);
    ASSERT_TRUE(probe.WaitEvents(0));
    PtyTerminal& t = probe.term();
    t.MouseMove(3 + 4, 11 + 9);  // screen row 5, column 10 -> 0-based 4, 9
    t.MouseButton(1, true);
    t.MouseMove(3 + 4, 11 + 12);
    t.MouseButton(1, false);
    t.MouseMove(1, 1);  // outside the screen: clamped onto its corner
    t.MouseButton(1, true);
    t.MouseButton(1, false);
    ASSERT_TRUE(probe.WaitEvents(5)) << probe.Log();
    EXPECT_EQ(probe.Log(), "m1:4,9 m1:4,12 m0:4,12 m1:0,0 m0:0,0");
}

TEST(TerminalMouse, WheelNotchesArriveOneToARead) {
    Probe probe(ProbeLaunch(30, 100));  // the screen starts at terminal row 3, column 11
    ASSERT_TRUE(probe.Ready());
    // Up, down, down in one write; the horizontal wheel is no notch.
    EXPECT_EQ(probe.Exchange("\x1b[<64;20;7M\x1b[<65;20;7M\x1b[<66;20;7M\x1b[<65;21;7M", 3),
              "w-1:4,9 w1:4,9 w1:4,10");
}

TEST(TerminalMouse, QuickClickIsSeenAsPressThenRelease) {
    Probe probe;
    ASSERT_TRUE(probe.Ready());
    probe.term().Send(kProbeClear);
    ASSERT_TRUE(probe.WaitEvents(0));
    // Press and release in one write: the program still sees both.
    probe.term().Send("\x1b[<0;8;3M\x1b[<0;8;3m");
    ASSERT_TRUE(probe.WaitEvents(2)) << probe.Log();
    EXPECT_EQ(probe.Log(), "m1:2,7 m0:2,7");
}

}  // namespace
}  // namespace vocatrek::e2e
