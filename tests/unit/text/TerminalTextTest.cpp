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

// A bidirectional control in a file name would turn the rest of the
// message round ("RLO" makes "txt.exe" read "exe.txt"); every invisible
// format character is shown by its code point instead.
TEST(TerminalTextTest, FormatControlsAreShownByTheirCodePoint) {
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"cannot open \u202Etxt.exe", "cannot open <U+202E>txt.exe"},
        {"\u061C\u200E\u200F", "<U+061C><U+200E><U+200F>"},
        {"\u202A\u202B\u202C\u202D", "<U+202A><U+202B><U+202C><U+202D>"},
        {"\u2066\u2067\u2068\u2069", "<U+2066><U+2067><U+2068><U+2069>"},
        {"zero\u200Bwidth\u200Cnon\u200Djoin", "zero<U+200B>width<U+200C>non<U+200D>join"},
        {"\u2060\u2064 \uFEFFbom", "<U+2060><U+2064> <U+FEFF>bom"},
        {"\uFFF9\uFFFB soft\u00ADhyphen", "<U+FFF9><U+FFFB> soft<U+00AD>hyphen"},
        {"line\u2028para\u2029", "line<U+2028>para<U+2029>"},
        {"tag \U000E0001\U000E0041", "tag <U+E0001><U+E0041>"},
        // Their neighbours are ordinary characters and stay.
        {"\u200A\u2030\u2065\uFFFC\u00AC \u05D0", "\u200A\u2030\u2065\uFFFC\u00AC \u05D0"},
    };
    for (const Case& c : cases) EXPECT_EQ(TerminalText(c.text), c.shown) << c.text;
}

TEST(TerminalTextTest, TextInTheTerminalsCharacterSet) {
    struct Case {
        const char* text;
        TerminalCharset set;
        std::string bytes;
    } cases[] = {
        {"M\u00FCller \u2500\u2502 \u00BD", TerminalCharset::Latin1, "M\xFCller -| \xBD"},
        {"M\u00FCller \u2500\u2502 \u00BD", TerminalCharset::Latin9, "M\xFCller -| ?"},
        {"M\u00FCller \u2500\u2502 \u00BD", TerminalCharset::Ascii, "Muller -| ?"},
        {"5 \u20AC", TerminalCharset::Latin9, "5 \xA4"},
        {"5 \u20AC", TerminalCharset::Latin1, "5 ?"},
        {"\u00C0 \u00D8 \u00FE", TerminalCharset::Ascii, "A O p"},  // Latin-1 letters the code page lacks
        {"\u65E5\u672C", TerminalCharset::Latin1, "??"},            // one cell each
        {"bad \xFF\xC0\xAF", TerminalCharset::Ascii, "bad ???"},
        {"two\nlines\t", TerminalCharset::Ascii, "two\nlines\t"},
        {"<U+202E>", TerminalCharset::Ascii, "<U+202E>"},
        {"M\u00FCller \u2500", TerminalCharset::Utf8, "M\u00FCller \u2500"},
    };
    for (const Case& c : cases) EXPECT_EQ(InTerminalCharset(c.text, c.set), c.bytes) << c.text;
    // Printed text made safe, then put in the set: nothing but its bytes.
    const std::string shown = InTerminalCharset(TerminalText("\x1B[2J \u202E \u00E8"), TerminalCharset::Latin1);
    EXPECT_EQ(shown, "<[2J <U+202E> \xE8");
}

TEST(TerminalTextTest, AsciiIsItselfInEverySetWhereverAnotherCharacterFallsAmongItsWords) {
    // ASCII is copied eight bytes at a time: a character of another set at
    // every place about those words, and at the end, is still found.
    for (std::size_t at = 0; at <= 20; ++at) {
        std::string text = "ab\x01" + std::string(17, 'c') + "\x7F";
        std::string latin1 = text, ascii = text;
        text.insert(at, "\u00FC");
        latin1.insert(at, "\xFC");
        ascii.insert(at, "u");
        EXPECT_EQ(InTerminalCharset(text, TerminalCharset::Latin1), latin1) << at;
        EXPECT_EQ(InTerminalCharset(text, TerminalCharset::Ascii), ascii) << at;
    }
}

}  // namespace
}  // namespace vocatrek::cli
