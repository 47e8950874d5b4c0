#include <gtest/gtest.h>

#include "pdf/PageBreaks.h"

namespace vocatrek {
namespace {

TEST(LinesOnThisPage, NeverALoneFirstLineAtTheFootNorALoneLastLineAtTheTop) {
    struct Case {
        int remaining, fit;
        bool fresh;
        int expected;
    };
    const Case cases[] = {
        {1, 1, false, 1},
        {1, 0, false, 0},
        {3, 5, false, 3},
        {2, 1, false, 0},  // the first line would stand alone
        {3, 2, false, 0},  // either line would stand alone
        {4, 2, false, 2},
        {5, 4, false, 3},  // the last line keeps one more company
        {5, 3, false, 3},
        {10, 1, false, 0},
        {10, 9, false, 8},
        // A page with nothing on it takes what fits, at least a line.
        {50, 40, true, 40},
        {41, 40, true, 39},
        {3, 2, true, 2},
        {2, 1, true, 1},
        {5, 0, true, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinesOnThisPage(c.remaining, c.fit, c.fresh), c.expected)
            << c.remaining << " lines, " << c.fit << " fit, fresh " << c.fresh;
}

// Set line after line, a paragraph of any length over pages of any
// height: every line is set exactly once and no break leaves a lone
// line on either side unless the page was fresh.
TEST(LinesOnThisPage, AParagraphOverPagesSetsEveryLineOnce) {
    for (int lines = 1; lines <= 30; ++lines) {
        for (int pageLines = 1; pageLines <= 12; ++pageLines) {
            for (int used = 0; used < pageLines; ++used) {
                int remaining = lines;
                int room = pageLines - used;
                bool fresh = used == 0;
                int set = 0;
                for (int guard = 0; remaining > 0 && guard < 100; ++guard) {
                    const int keep = LinesOnThisPage(remaining, room, fresh);
                    ASSERT_GE(keep, 0);
                    ASSERT_LE(keep, std::max(room, 1));
                    if (!fresh && keep > 0 && keep < remaining) {
                        EXPECT_GE(keep, 2) << lines << "/" << pageLines << "/" << used;
                        EXPECT_GE(remaining - keep, 2) << lines << "/" << pageLines << "/" << used;
                    }
                    set += keep;
                    remaining -= keep;
                    room = pageLines;
                    fresh = true;
                }
                EXPECT_EQ(set, lines) << lines << "/" << pageLines << "/" << used;
            }
        }
    }
}

}  // namespace
}  // namespace vocatrek
