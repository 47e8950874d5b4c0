// Adding a shop on a real terminal: what is typed there, lower case and
// accented letters included, reaches the state file as code page 437
// bytes in capitals.

#include <gtest/gtest.h>

#include "text/Cp437.h"
#include "support/MainProgram.h"
#include "support/ProgramSteps.h"
#include "support/PtyTerminal.h"
#include "tests/support/Files.h"

namespace vocatrek::e2e {
namespace {

TEST(AddShop, TypedNameIsStoredInCapitalsWithItsAccentAsACodePageByte) {
    PtyTerminal term(MainProgramLaunch());
    ASSERT_NO_FATAL_FAILURE(OpenAlabamaViewer(term));
    ASSERT_NO_FATAL_FAILURE(TypeNewShop(term, "café works"));
    SaveNewShop(term);
    // Only a to z become capitals; the é stays as typed.
    ASSERT_TRUE(term.WaitForText("CAFé WORKS")) << term.ScreenText();

    term.Key(static_cast<VTermKey>(VTERM_KEY_FUNCTION(10)));
    ASSERT_TRUE(term.WaitExit().has_value()) << term.ScreenText();

    std::string expected(std::string_view("CAFé WORKS"_cp));  // é is one byte there
    expected.resize(32, ' ');
    expected += std::string(32, ' ');            // Address
    expected += std::string(22, ' ');            // City
    expected += "AL";                            // State, from the file's name
    expected += std::string(5, ' ');             // Zip
    expected += "Engineering Placement Mgr ";    // Attention left blank
    expected += "None          None          ";  // Phone, Fax left blank
    expected += std::string(6, ' ');             // the three date parts
    expected += std::string(32, ' ');            // Misc
    expected += "N";
    ASSERT_EQ(expected.size(), 186u);
    EXPECT_EQ(testing::ReadFile(term.Directory() + "/AL.DAT"), expected);
}

}  // namespace
}  // namespace vocatrek::e2e
