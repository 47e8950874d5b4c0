#include "platform/terminal/LineDrawing.h"

#include <gtest/gtest.h>

#include <string>

namespace vocatrek {
namespace {

constexpr const char* kXtermAcsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

TEST(LineDrawing, CapabilitiesAsTerminfoGivesThem) {
    struct Case {
        const char* name;
        std::string acsc, smacs, rmacs, enacs;
        bool usable;
        std::string enter, leave, enable;
        char q, block;  // the bytes for ─ and █
    };
    const Case cases[] = {
        {"xterm", kXtermAcsc, "\x1b(0", "\x1b(B", "", true, "\x1b(0", "\x1b(B", "", 'q', 0},
        {"the Linux console", "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~",
         "\x0e", "\x0f", "\x1b)0", true, "\x0e", "\x0f", "\x1b)0", 'q', '0'},
        {"padding is dropped", kXtermAcsc, "$<2>\x1b(0$<5/>", "\x1b(B$<1*>", "", true, "\x1b(0", "\x1b(B", "", 'q', 0},
        {"a terminal drawing ─ with its own byte", "qRx|", "\x1b(0", "\x1b(B", "", true, "\x1b(0", "\x1b(B", "", 'R', 0},
        {"pairs with a control or an 8-bit byte are passed over", "q\x01" "0\xDB" "x|", "\x1b(0", "\x1b(B", "",
         true, "\x1b(0", "\x1b(B", "", 0, 0},
        {"no way in", kXtermAcsc, "", "\x1b(B", "", false, "", "\x1b(B", "", 0, 0},
        {"no way out", kXtermAcsc, "\x1b(0", "", "", false, "\x1b(0", "", "", 0, 0},
        {"an 8-bit byte in a sequence", kXtermAcsc, "\x9b" "11m", "\x1b(B", "", false, "", "", "", 0, 0},
        {"a cut-off pair at the end", "qqx", "\x1b(0", "\x1b(B", "", true, "\x1b(0", "\x1b(B", "", 'q', 0},
    };
    for (const Case& c : cases) {
        const LineDrawing set = ParseLineDrawing(c.acsc, c.smacs, c.rmacs, c.enacs);
        EXPECT_EQ(set.Usable(), c.usable) << c.name;
        EXPECT_EQ(set.enter, c.enter) << c.name;
        EXPECT_EQ(set.leave, c.leave) << c.name;
        EXPECT_EQ(set.enable, c.enable) << c.name;
        EXPECT_EQ(set.Glyph('q'), c.q) << c.name;
        EXPECT_EQ(set.Glyph('0'), c.block) << c.name;
        EXPECT_EQ(set.Glyph(0), 0) << c.name;
    }
    // Nothing is drawn from a set that cannot be entered.
    EXPECT_EQ(ParseLineDrawing(kXtermAcsc, "", "\x1b(B", "").Glyph('q'), 0);
}

// The system's terminfo database (ncurses-base) holds these entries.
TEST(LineDrawing, ReadFromTheTerminfoDatabase) {
    const LineDrawing xterm = ReadLineDrawing("xterm-256color");
    EXPECT_TRUE(xterm.Usable());
    EXPECT_EQ(xterm.enter, "\x1b(0");
    EXPECT_EQ(xterm.leave, "\x1b(B");
    for (char c : std::string("qxlkmjtuvwna")) EXPECT_EQ(xterm.Glyph(c), c) << c;
    EXPECT_EQ(xterm.Glyph('0'), 0) << "xterm's entry has no solid block";

    const LineDrawing console = ReadLineDrawing("linux");
    EXPECT_TRUE(console.Usable());
    EXPECT_EQ(console.enable, "\x1b)0");
    EXPECT_EQ(console.enter, "\x0e");
    EXPECT_EQ(console.Glyph('0'), '0');

    EXPECT_FALSE(ReadLineDrawing("dumb").Usable()) << "a terminal without the set";
    EXPECT_FALSE(ReadLineDrawing("no-such-terminal-type").Usable());
    EXPECT_FALSE(ReadLineDrawing("").Usable());
}

}  // namespace
}  // namespace vocatrek
