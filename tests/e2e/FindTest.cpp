// Finding a shop across two state files on a real terminal: "/" on the
// state list, the text typed into the prompt, the list of matches, and
// the viewer opened at the one chosen.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/MainProgram.h"
#include "support/PtyTerminal.h"
#include "support/TerminalChecks.h"
#include "tests/support/JobShopRecords.h"

namespace vocatrek::e2e {
namespace {

// A shop of a name and a city, the rest blank.
JobShopRecord Shop(const std::string& name, const std::string& city, const std::string& status = "N") {
    return testing::Record({.name = name, .city = city, .status = status});
}

TEST(Find, AcrossTwoStateFilesToTheViewer) {
    PtyTerminal term(MainProgramLaunch(
        {{"AL.DAT", testing::RecordFile({Shop("ALPHA DESIGN", "MOBILE"), Shop("BRAVO CAD WORKS", "HUNTSVILLE"),
                                         Shop("GONE CAD", "DOTHAN", "Y")})},
         {"MA.DAT", testing::RecordFile({Shop("CHARLIE DRAFTING", "BOSTON"), Shop("DELTA CAD", "LOWELL"),
                                         Shop("ECHO CAD", "SALEM")})}}));
    ASSERT_TRUE(term.WaitForText("Select a State")) << term.ScreenText();

    term.Char('/');
    ASSERT_TRUE(term.WaitUntil([&] { return term.Row(25).starts_with("Find: "); }))
        << term.ScreenText();
    for (char c : std::string("cad")) term.Char(static_cast<char32_t>(c));
    ASSERT_TRUE(term.WaitUntil([&] { return term.Row(25).starts_with("Find: cad"); }))
        << term.ScreenText();
    term.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term.WaitForText("3 matches")) << term.ScreenText();
    EXPECT_NE(term.Row(5).find("AL  BRAVO CAD WORKS"), std::string::npos) << term.ScreenText();
    EXPECT_NE(term.Row(5).find("HUNTSVILLE"), std::string::npos) << term.Row(5);
    EXPECT_NE(term.Row(6).find("MA  DELTA CAD"), std::string::npos) << term.ScreenText();
    EXPECT_EQ(term.ScreenText().find("GONE CAD"), std::string::npos) << "deleted shops are not listed";

    term.Key(VTERM_KEY_DOWN);
    term.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term.WaitForText("Viewing Job Shops")) << term.ScreenText();
    ASSERT_TRUE(term.WaitForText("DELTA CAD")) << term.ScreenText();
    EXPECT_NE(term.Row(16).find("Record 2    of 3"), std::string::npos) << term.Row(16);

    // n goes on with the same text in this state.
    term.Char('n');
    ASSERT_TRUE(term.WaitForText("ECHO CAD")) << term.ScreenText();
    EXPECT_NE(term.Row(16).find("Record 3    of 3"), std::string::npos) << term.Row(16);
    term.Key(static_cast<VTermKey>(VTERM_KEY_FUNCTION(10)));
    const auto status = term.WaitExit();
    ASSERT_TRUE(status.has_value()) << term.ScreenText();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    ExpectTerminalRestored(term);
    EXPECT_FALSE(std::filesystem::exists(term.Directory() + "/CA.DAT"));
}

}  // namespace
}  // namespace vocatrek::e2e
