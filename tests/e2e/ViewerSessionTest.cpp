// A session on a real terminal: choose a state with the keyboard, page
// through its shops, read the help, leave it, quit, and find the terminal
// as it was.

#include <gtest/gtest.h>

#include "support/MainProgram.h"
#include "support/ProgramSteps.h"
#include "support/PtyTerminal.h"
#include "tests/support/JobShopRecords.h"

namespace vocatrek::e2e {
namespace {

TEST(ViewerSession, ChooseAStatePageThroughItReadHelpAndQuit) {
    PtyTerminal term(MainProgramLaunch(
        {{"AL.DAT", testing::FileOfShopsNamed({"ALPHA DESIGN", "BRAVO CAD", "CHARLIE DRAFTING"})}}));
    ASSERT_TRUE(term.WaitForText("Select a State")) << term.ScreenText();

    term.Key(VTERM_KEY_HOME);   // Alabama
    term.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term.WaitForText("View/Edit/Add Shops")) << term.ScreenText();
    term.Key(VTERM_KEY_HOME);
    term.Key(VTERM_KEY_DOWN);
    term.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term.WaitForText("ALPHA DESIGN")) << term.ScreenText();
    EXPECT_NE(term.Row(16).find("Record 1    of 3"), std::string::npos) << term.Row(16);

    term.Key(VTERM_KEY_PAGEUP);
    ASSERT_TRUE(term.WaitForText("BRAVO CAD")) << term.ScreenText();
    term.Key(VTERM_KEY_PAGEUP);
    ASSERT_TRUE(term.WaitForText("CHARLIE DRAFTING")) << term.ScreenText();
    term.Key(VTERM_KEY_PAGEUP);  // stays on the last shop
    term.Key(VTERM_KEY_PAGEDOWN);
    ASSERT_TRUE(term.WaitForText("BRAVO CAD")) << term.ScreenText();

    term.Key(static_cast<VTermKey>(VTERM_KEY_FUNCTION(1)));
    ASSERT_TRUE(term.WaitForText("Help!")) << term.ScreenText();
    term.Key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(term.WaitUntil([&] { return term.ScreenText().find("Help!") == std::string::npos; }))
        << term.ScreenText();
    EXPECT_NE(term.ScreenText().find("BRAVO CAD"), std::string::npos) << "the same shop after help";

    ASSERT_NO_FATAL_FAILURE(QuitFromViewer(term));
}

}  // namespace
}  // namespace vocatrek::e2e
