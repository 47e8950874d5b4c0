// The main program in a terminal made too small while it runs: the notice
// is shown, keys and clicks are refused with a beep (nothing happens
// unseen), and once the terminal is large enough again the screen is as
// the user left it and keys act again.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/MainProgram.h"
#include "support/ProgramSteps.h"
#include "support/PtyTerminal.h"
#include "support/TerminalChecks.h"
#include "tests/support/JobShopRecords.h"

namespace vocatrek::e2e {
namespace {

// Sends input through send and waits for the beep the program answers a
// refused key or press with: proof that it read the input and refused it.
void ExpectRefused(PtyTerminal& t, const std::string& what, const std::function<void()>& send) {
    const std::size_t before = t.Output().size();
    send();
    ASSERT_TRUE(t.WaitUntil([&] { return t.Output().find('\a', before) != std::string::npos; }))
        << what << " was not refused with a beep";
}

TEST(TooSmall, InputWhileTheNoticeIsShownIsRefusedAndTheScreenComesBackAsLeft) {
    PtyTerminal t(MainProgramLaunch({{"AL.DAT", testing::FileOfShopsNamed({"ALPHA DESIGN", "BRAVO CAD"})}}));
    ASSERT_NO_FATAL_FAILURE(OpenAlabamaViewer(t));
    ASSERT_TRUE(t.WaitForText("ALPHA DESIGN")) << t.ScreenText();
    ASSERT_TRUE(t.WaitQuiet());
    const std::vector<std::string> before = ScreenLook(t);

    t.Resize(24, 80);
    ASSERT_TRUE(t.WaitForText("80 x 25")) << t.ScreenText();
    // Page UP, a click on Page UP, F10 (quit), Esc and Return: each would
    // act. One at a time, each must come back as a beep; the program reads
    // a key only to act on it or refuse it, so the beep after F10 proves
    // F10 was refused, not merely not yet read.
    ASSERT_NO_FATAL_FAILURE(ExpectRefused(t, "Page UP", [&] { t.Key(VTERM_KEY_PAGEUP); }));
    ASSERT_NO_FATAL_FAILURE(ExpectRefused(t, "a click", [&] {
        t.MouseMove(4, 66);
        t.MouseButton(1, true);
        t.MouseButton(1, false);
    }));
    ASSERT_NO_FATAL_FAILURE(ExpectRefused(t, "F10", [&] { t.Key(VTERM_KEY_FUNCTION(10)); }));
    ASSERT_NO_FATAL_FAILURE(ExpectRefused(t, "Esc and Return", [&] { t.Send("\x1b\r"); }));
    EXPECT_FALSE(t.WaitExit(0ms).has_value()) << "F10 was acted on";

    t.Resize(25, 80);
    ASSERT_TRUE(t.WaitUntil([&] { return ScreenLook(t) == before; }))
        << t.ScreenText() << "\n" << FirstDifference(before, ScreenLook(t));
    t.Key(VTERM_KEY_PAGEUP);
    ASSERT_TRUE(t.WaitForText("BRAVO CAD")) << "keys act again: " << t.ScreenText();
    ASSERT_NO_FATAL_FAILURE(QuitFromViewer(t));
}

}  // namespace
}  // namespace vocatrek::e2e
