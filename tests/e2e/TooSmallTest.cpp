// The main program in a terminal made too small while it runs: the notice
// is shown, keys and clicks are refused with a beep (nothing happens
// unseen), and once the terminal is large enough again the screen is as
// the user left it and keys act again.

#include <gtest/gtest.h>

#include "support/MainProgram.h"
#include "support/ProgramSteps.h"
#include "support/PtyTerminal.h"
#include "support/TerminalChecks.h"

namespace vocatrek::e2e {
namespace {

std::string Shop(std::string name) {
    name.resize(32, ' ');
    return name + std::string(153, ' ') + "N";
}

TEST(TooSmall, InputWhileTheNoticeIsShownIsRefusedAndTheScreenComesBackAsLeft) {
    PtyTerminal t(MainProgramLaunch({{"AL.DAT", Shop("ALPHA DESIGN") + Shop("BRAVO CAD")}}));
    OpenAlabamaViewer(t);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(t.WaitForText("ALPHA DESIGN")) << t.ScreenText();
    ASSERT_TRUE(t.WaitQuiet());
    const std::vector<std::string> before = ScreenLook(t);

    t.Resize(24, 80);
    ASSERT_TRUE(t.WaitForText("80 x 25")) << t.ScreenText();
    const std::size_t shown = t.Output().size();
    // Page UP, a click on Page UP, F10 (quit), Esc, Return: each would act.
    t.Key(VTERM_KEY_PAGEUP);
    ASSERT_TRUE(t.WaitUntil([&] { return t.Output().find('\a', shown) != std::string::npos; }))
        << "a refused key beeps";
    t.MouseMove(4, 66);
    t.MouseButton(1, true);
    t.MouseButton(1, false);
    t.Key(VTERM_KEY_FUNCTION(10));
    t.Send("\x1b\r");
    EXPECT_FALSE(t.WaitExit(300ms).has_value()) << "F10 was acted on";

    t.Resize(25, 80);
    ASSERT_TRUE(t.WaitUntil([&] { return ScreenLook(t) == before; }))
        << t.ScreenText() << "\n" << FirstDifference(before, ScreenLook(t));
    t.Key(VTERM_KEY_PAGEUP);
    ASSERT_TRUE(t.WaitForText("BRAVO CAD")) << "keys act again: " << t.ScreenText();
    QuitFromViewer(t);
}

}  // namespace
}  // namespace vocatrek::e2e
