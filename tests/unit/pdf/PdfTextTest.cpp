#include <gtest/gtest.h>

#include <string>

#include "pdf/PdfText.h"
#include "text/Utf8.h"
#include "text/Words.h"

namespace vocatrek {
namespace {

TEST(DrawableText, ValidUtf8WithoutControlCharacters) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"ACME CAD", "ACME CAD"},
        {"Résumé ╬ ∞", "Résumé ╬ ∞"},
        {"a\tb\nc\rd", "a b c d"},
        {"bell\x07", "bell "},
        {"del\x7F", "del "},
        {"c1\xC2\x85", "c1 "},                             // U+0085, a C1 control
        {"latin\xE9 1", "latin\xEF\xBF\xBD 1"},            // a Latin-1 é is not UTF-8
        {"cut \xE2\x95", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},  // a sequence cut short: each byte
        {"nul\0inside"s, "nul inside"},                    // never a cut line
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(DrawableText(c.text), c.expected) << c.text;
    EXPECT_EQ(DrawableText("\tindented", Tabs::Kept), "\tindented");
    EXPECT_EQ(DrawableText("\tindented\n", Tabs::Kept), "\tindented ");
}

TEST(DrawableText, Utf8AndTrimming) {
    EXPECT_TRUE(IsUtf8("Résumé"));
    EXPECT_FALSE(IsUtf8("R\xE9sum\xE9"));
    EXPECT_EQ(TrimBlanks("  a b  "), "a b");
    EXPECT_EQ(TrimBlanks("   "), "");
}

}  // namespace
}  // namespace vocatrek
