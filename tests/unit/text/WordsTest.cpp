// The words every layer shares: a field's padding dropped, and a count
// with its word, singular for exactly 1 and plural for every other count
// (0 included), of any integer type the callers count in.

#include "text/Words.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace vocatrek {
namespace {

TEST(WordsTest, ACountTakesTheSingularOnlyForOne) {
    struct Case {
        std::string text, expected;
    };
    const Case cases[] = {
        {Counted(0, "shop"), "0 shops"},
        {Counted(1, "shop"), "1 shop"},
        {Counted(2, "shop"), "2 shops"},
        {Counted(std::size_t{1}, "state file"), "1 state file"},
        {Counted(std::int64_t{-1}, "day"), "-1 days"},
        {Counted(std::int16_t{32767}, "record"), "32767 records"},
        {Counted(1, "tab or line break", "tabs and line breaks"), "1 tab or line break"},
        {Counted(std::size_t{3}, "match", "matches"), "3 matches"},
        {Counted(0, "match", "matches"), "0 matches"},
        {std::string(ByCount(1, "was", "were")), "was"},
        {std::string(ByCount(std::size_t{0}, "was", "were")), "were"},
        {std::string(ByCount(std::int64_t{2}, "its", "their")), "their"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(WordsTest, OnlyTrailingSpacesAreTrimmed) {
    EXPECT_EQ(TrimTrailingBlanks("ACME CAD   "), "ACME CAD");
    EXPECT_EQ(TrimTrailingBlanks("  ACME"), "  ACME");
    EXPECT_EQ(TrimTrailingBlanks("TAB\t"), "TAB\t");
    EXPECT_EQ(TrimTrailingBlanks("    "), "");
    EXPECT_EQ(TrimTrailingBlanks(""), "");
}

}  // namespace
}  // namespace vocatrek
