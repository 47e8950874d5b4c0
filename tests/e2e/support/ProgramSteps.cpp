#include "ProgramSteps.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "TerminalChecks.h"

namespace vocatrek::e2e {

namespace {

// The record form's fields after Name, each left with Return.
constexpr int kFieldsToLeave = 12;
// The add menu opens on " Help", three below " Save & Return to View".
constexpr int kHelpToSave = 3;

}  // namespace

void OpenAlabamaViewer(PtyTerminal& term) {
    ASSERT_TRUE(term.WaitForText("Select a State")) << term.ScreenText();
    term.Key(VTERM_KEY_HOME);
    term.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term.WaitForText("View/Edit/Add Shops")) << term.ScreenText();
    // The state menu opens on "  Help", two below the viewer's item.
    term.Key(VTERM_KEY_UP);
    term.Key(VTERM_KEY_UP);
    term.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term.WaitForText("Viewing Job Shops")) << term.ScreenText();
}

void TypeNewShop(PtyTerminal& term, std::string_view name) {
    ASSERT_TRUE(term.WaitForText("Viewing Job Shops")) << term.ScreenText();
    term.Key(VTERM_KEY_INS);
    ASSERT_TRUE(term.WaitForText("Adding Job Shops")) << term.ScreenText();
    term.Send(name);
    ASSERT_TRUE(term.WaitForText(name)) << term.ScreenText();
    for (int i = 0; i < kFieldsToLeave; ++i) term.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term.WaitForText("Save & Return to View")) << term.ScreenText();
}

void SaveNewShop(PtyTerminal& term) {
    for (int i = 0; i < kHelpToSave; ++i) term.Key(VTERM_KEY_UP);
    term.Key(VTERM_KEY_ENTER);
}

void QuitFromViewer(PtyTerminal& term) {
    term.Key(VTERM_KEY_FUNCTION(10));
    const auto status = term.WaitExit();
    ASSERT_TRUE(status.has_value()) << term.ScreenText();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    ExpectTerminalRestored(term, "quit");
}

}  // namespace vocatrek::e2e
