// Adding a shop on a real terminal: what is typed there, lower case and
// accented letters included, reaches the state file as code page 437
// bytes in capitals.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/Cp437.h"
#include "support/MainProgram.h"
#include "support/PtyTerminal.h"

namespace vocatrek::e2e {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(AddShop, TypedNameIsStoredInCapitalsWithItsAccentAsACodePageByte) {
    PtyTerminal term(MainProgramLaunch());
    OpenTheViewerOnAlabama(term);
    if (::testing::Test::HasFatalFailure()) return;

    term.Key(VTERM_KEY_INS);
    ASSERT_TRUE(term.WaitForText("Adding Job Shops")) << term.ScreenText();
    term.Send("café works");
    ASSERT_TRUE(term.WaitForText("café works")) << term.ScreenText();
    for (int i = 0; i < 12; ++i) term.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term.WaitForText("Save & Return to View")) << term.ScreenText();
    // The add menu opens on " Help", three below " Save & Return to View".
    for (int i = 0; i < 3; ++i) term.Key(VTERM_KEY_UP);
    term.Key(VTERM_KEY_ENTER);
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
    EXPECT_EQ(ReadFile(term.Directory() + "/AL.DAT"), expected);
}

}  // namespace
}  // namespace vocatrek::e2e
