#include "text/TerminalText.h"

#include <gtest/gtest.h>

namespace vocatrek::cli {
namespace {

TEST(TerminalTextTest, NoControlCodeReachesTheTerminal) {
    struct Case {
        std::string text, shown;
    } cases[] = {
        {"plain, with accents: M\xC3\xBC" "ller", "plain, with accents: M\xC3\xBC" "ller"},
        // An OSC 52 sequence that would set the clipboard, a title, a
        // screen clear: every ESC and BEL shown as its glyph.
        {"\x1B]52;c;aGk=\x07", "\xE2\x86\x90]52;c;aGk=\xE2\x80\xA2"},
        {"\x1B[2J\x1B]0;title\x07", "\xE2\x86\x90[2J\xE2\x86\x90]0;title\xE2\x80\xA2"},
        {"tab\tcr\rlf\n", "tab\xE2\x97\x8B" "cr\xE2\x99\xAA" "lf\xE2\x97\x99"},
        {"del\x7F", "del\xE2\x8C\x82"},
        {std::string("nul\0", 4), "nul "},
        // C1 controls (U+009B is a CSI to some terminals) and bytes that
        // are not UTF-8.
        {"\xC2\x9B" "31m", "\xEF\xBF\xBD" "31m"},
        {"\xFF\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) EXPECT_EQ(TerminalText(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace vocatrek::cli
