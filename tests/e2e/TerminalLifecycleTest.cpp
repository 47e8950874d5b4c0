// Taking and giving back the terminal: every way out restores it; no
// terminal, no start; the printer port spools to LPT1.PRN.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>

#include "support/Probe.h"
#include "support/TerminalChecks.h"
#include "tests/support/Files.h"

namespace vocatrek::e2e {
namespace {

// The terminal is as before the program: normal screen, cursor shown,
// mouse reporting off, line settings back.
void ExpectRestored(PtyTerminal& t, const std::string& how) {
    ExpectTerminalRestored(t, how);
    const std::string& out = t.Output();
    // The last mouse-off sequence is taken, since a run may give the terminal back more than once;
    // the undo must be complete from there on.
    const auto tail = out.rfind("\x1b[?1006l");
    // Leaves the helper before substr, which throws std::out_of_range when given npos.
    ASSERT_NE(tail, std::string::npos) << how;
    const std::string undo = out.substr(tail);
    // Mouse modes off in reverse order, then the cursor, attributes,
    // autowrap and the screen.
    const std::vector<std::string> order = {"\x1b[?1006l", "\x1b[?1002l", "\x1b[?1000l", "\x1b[?1001r",
                                            "\x1b[?25h",   "\x1b[0 q",    "\x1b[0m",    "\x1b[?7h",
                                            "\x1b[?1049l"};
    // The search position moves up to each step found, so a later step standing earlier in the
    // text counts as missing. A step that is not found leaves the position alone, and the rest are
    // still checked.
    std::size_t at = 0;
    for (const std::string& step : order) {
        const auto found = undo.find(step, at);
        // substr(1) drops the ESC, so the failure message prints as text and does not act on the
        // terminal running the tests.
        EXPECT_NE(found, std::string::npos) << how << ": missing or out of order " << step.substr(1);
        if (found != std::string::npos) at = found;
    }
}

TEST(TerminalLifecycle, RawModeAndScreensWhileRunning) {
    Probe probe;
    ASSERT_TRUE(probe.Ready());
    PtyTerminal& t = probe.term();
    EXPECT_TRUE(t.AltScreen());
    EXPECT_FALSE(t.Cursor().visible);
    EXPECT_NE(t.MouseMode(), 0);
    const termios raw = t.Modes();
    EXPECT_FALSE(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN));
    // ICRNL would turn Return's CR into LF, and IXON would swallow Ctrl+Q, the probe's quit key,
    // as flow control.
    EXPECT_FALSE(raw.c_iflag & (ICRNL | IXON));
    EXPECT_NE(t.Output().find("\x1b[?7l"), std::string::npos) << "autowrap off";
}

TEST(TerminalLifecycle, NormalEndRestores) {
    Probe probe;
    ASSERT_TRUE(probe.Ready());
    probe.term().Send(kProbeQuit);
    const auto status = probe.term().WaitExit();
    // The status is empty if the program has not ended in time, so this must hold before it is
    // dereferenced.
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    ExpectRestored(probe.term(), "normal end");
}

TEST(TerminalLifecycle, FatalErrorRestoresThenReportsOneLine) {
    Probe probe;
    ASSERT_TRUE(probe.Ready());
    // The probe throws a FatalError with error number 28, which appears in the message as "No
    // space left on device".
    probe.term().Send(kProbeFail);
    const auto status = probe.term().WaitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1);
    ExpectRestored(probe.term(), "fatal error");
    // The message is on the normal screen, after the program's screen left.
    EXPECT_TRUE(probe.term().WaitForText("vocatrek: cannot write PROBE.DAT: No space left on device"))
        << probe.term().ScreenText();
    const std::string& out = probe.term().Output();
    // The last leave of the alternate screen must come before the first byte of the message, or
    // the message would vanish with that screen. A missing leave gives npos, the largest value,
    // and fails too.
    EXPECT_LT(out.rfind("\x1b[?1049l"), out.find("vocatrek: cannot"));
}

TEST(TerminalLifecycle, UncaughtExceptionsRestoreTheTerminal) {
    {
        // A std::exception reaches the outermost handler: one line, status 1.
        Probe probe;
        ASSERT_TRUE(probe.Ready());
        probe.term().Send(kProbeThrow);
        const auto status = probe.term().WaitExit();
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
        ExpectRestored(probe.term(), "std::exception");
        EXPECT_TRUE(probe.term().WaitForText("vocatrek: probe gave up")) << probe.term().ScreenText();
    }
    {
        // Anything else ends in std::terminate and abort; the abort handler
        // gives the terminal back.
        Probe probe;
        ASSERT_TRUE(probe.Ready());
        probe.term().Send(kProbeThrowOther);
        const auto status = probe.term().WaitExit();
        ASSERT_TRUE(status.has_value());
        // The program must still die of SIGABRT after the handler has run; a plain exit would hide
        // the abort from the parent.
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGABRT) << *status;
        ExpectRestored(probe.term(), "terminate");
    }
}

TEST(TerminalLifecycle, SignalsRestoreAndEndTheProgram) {
    // Each signal ends its process, so each needs a probe of its own.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        Probe probe;
        ASSERT_TRUE(probe.Ready()) << sig;
        probe.term().Signal(sig);
        const auto status = probe.term().WaitExit();
        ASSERT_TRUE(status.has_value()) << sig;
        // Restoring and then calling exit would not pass: the parent must see the same signal as
        // the cause of death.
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == sig) << sig;
        ExpectRestored(probe.term(), strsignal(sig));
    }
}

TEST(TerminalLifecycle, StopRestoresAndContinueRedraws) {
    Probe probe;
    ASSERT_TRUE(probe.Ready());
    PtyTerminal& t = probe.term();
    // SIGTSTP, unlike SIGSTOP, can be caught, which gives the program its chance to restore the
    // terminal before it stops.
    t.Signal(SIGTSTP);
    ASSERT_TRUE(t.WaitStopped());
    t.Pump();
    EXPECT_FALSE(t.AltScreen());
    EXPECT_TRUE(t.Modes().c_lflag & ECHO);
    // Measured while the program is stopped, so that only output after SIGCONT counts as the
    // redraw.
    const std::size_t before = t.Output().size();
    t.Signal(SIGCONT);
    // Entering the alternate screen takes a few bytes; 2000 more can only come from a whole frame
    // being sent again.
    ASSERT_TRUE(t.WaitUntil([&] { return t.AltScreen() && t.Output().size() > before + 2000; }));
    EXPECT_TRUE(t.WaitForText("PROBE READY"));
    EXPECT_FALSE(t.Modes().c_lflag & ECHO);
    EXPECT_EQ(probe.Exchange("\x1b[A", 1), "k4800") << "keys still decoded";
}

TEST(TerminalLifecycle, NoTerminalNoStart) {
    Launch launch = ProbeLaunch();
    const PlainRun noInput = RunWithoutTerminal(launch);
    // Status 2 marks a refused start, apart from the 1 of a fatal error while running.
    EXPECT_TRUE(WIFEXITED(noInput.status) && WEXITSTATUS(noInput.status) == 2);
    EXPECT_NE(noInput.err.find("standard input is not a terminal"), std::string::npos) << noInput.err;
    EXPECT_EQ(noInput.out, "") << "nothing touched";

    // This run gets past the input check, so the message must name the output.
    const PlainRun noOutput = RunWithoutTerminal(launch, true);
    EXPECT_TRUE(WIFEXITED(noOutput.status) && WEXITSTATUS(noOutput.status) == 2);
    EXPECT_NE(noOutput.err.find("standard output is not a terminal"), std::string::npos);
    EXPECT_EQ(noOutput.out, "");
}

TEST(TerminalLifecycle, DumbOrMissingTermIsAClearError) {
    // Two cases: TERM set to a terminal without cursor control, and TERM removed from the
    // environment.
    for (const char* term : {"dumb", ""}) {
        Launch launch = ProbeLaunch();
        if (*term) launch.env["TERM"] = term;
        else launch.env.erase("TERM");
        // Started without Probe, because the program is to end before it draws a ready screen.
        PtyTerminal t(launch);
        const auto status = t.WaitExit();
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 2) << term;
        EXPECT_TRUE(t.WaitForText("TERM")) << t.ScreenText();
        EXPECT_EQ(t.Output().find("\x1b["), std::string::npos) << "no escape sequence sent";
    }
}

TEST(TerminalLifecycle, PrinterSpoolsToLpt1Prn) {
    Launch launch = ProbeLaunch();
    // Text already in the file shows that printing appends and does not truncate.
    launch.files["LPT1.PRN"] = "before\r\n";
    Probe probe(launch);
    ASSERT_TRUE(probe.Ready());
    probe.term().Send(kProbePrint);
    ASSERT_TRUE(probe.term().WaitForText("PRINTED 90 OK")) << probe.term().ScreenText();
    probe.term().Send(kProbePrint);
    // The result line reads the same after the second print, so the event count is what tells that
    // it is done.
    ASSERT_TRUE(probe.WaitEvents(2));
    // The box-drawing cross reaches the file as its single code page 437 byte, C5, not as UTF-8.
    EXPECT_EQ(testing::ReadFile(probe.term().Directory() + "/LPT1.PRN"), "before\r\nPrinted \xC5 line\r\nPrinted \xC5 line\r\n");
}

TEST(TerminalLifecycle, PauseEndsWhenAKeyArrivesAndLeavesIt) {
    Probe probe;
    ASSERT_TRUE(probe.Ready());
    probe.term().Send(kProbeClear);
    ASSERT_TRUE(probe.WaitEvents(0));
    probe.term().Send(kProbePause);
    probe.term().Send("x");
    // The pause lasts 5 s unless the key ends it.
    ASSERT_TRUE(probe.term().WaitForText("PAUSE ENDED", 4s));
    ASSERT_TRUE(probe.WaitEvents(2));
    // Ctrl+W is logged only after its pause returns, so it comes first. The x that ended the pause
    // is still there to be read as the next key.
    EXPECT_EQ(probe.Log(), "k1117 k2D78");
}

}  // namespace
}  // namespace vocatrek::e2e
