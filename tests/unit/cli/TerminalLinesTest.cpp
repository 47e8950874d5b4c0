// The pieces of the lines of find and due, each beside the plain rule it
// keeps faster: numbers as std::to_string writes them, a field as its
// bytes without trailing blanks, each byte its glyph. The fast paths copy
// whole words, so every case also checks that nothing is written past the
// room the caller is told to leave.

#include "cli/text/TerminalLines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/JobShopRecords.h"

namespace vocatrek::cli {
namespace {

constexpr char kUntouched = '\xA5';

TEST(TerminalLinesTest, NumbersAreWrittenAsToStringWritesThemWithinTheirRoom) {
    const std::int64_t cases[] = {0,      1,      9,         10,       99,        100,       999,
                                  1000,   9999,   10000,     32767,    99999,     100000,    100001,
                                  999999, 1234567, 2147483647, -1,      -9,        -10,       -99999,
                                  -100000, std::numeric_limits<std::int64_t>::max(),
                                  std::numeric_limits<std::int64_t>::min()};
    for (const std::int64_t value : cases) {
        const std::string expected = std::to_string(value);
        // Five digits or fewer: eight bytes of room; else a sign and 20.
        const std::size_t room = value >= 0 && value < 100000 ? 8 : 21;
        std::string out(32, kUntouched);
        char* const end = WriteNumber(out.data(), value);
        EXPECT_EQ(std::string(out.data(), end), expected) << value;
        EXPECT_EQ(out.find_first_not_of(kUntouched, room), std::string::npos) << value << ": written past its room";
    }
}

// The rule the field writer keeps: the field's bytes up to its last that
// is no blank, each as its glyph.
std::string PlainField(const std::string& bytes) {
    std::size_t n = bytes.size();
    while (n > 0 && bytes[n - 1] == ' ') --n;
    std::string glyphs(3 * n, '\0');
    glyphs.resize(static_cast<std::size_t>(WriteGlyphs(glyphs.data(), bytes.data(), n, kTerminalGlyphs) -
                                           glyphs.data()));
    return glyphs;
}

TEST(TerminalLinesTest, AFieldIsItsBytesWithoutTrailingBlanksAsGlyphsWithinTheRoomOfItsWidth) {
    // Names (32 bytes) and cities: every length about the words the fast
    // path copies, blanks inside and at the end, and bytes that are no
    // printable ASCII (an accent, a control byte, 0x7F, a tab) in the
    // first, a middle and the last word, and just past a word's end.
    const std::string accent = "\x81", control = "\x01", del = "\x7F", tab = "\t", high = "\xFE";
    std::vector<std::string> texts = {"", " ", "A", "A B", "       X"};
    for (const std::size_t length : {7u, 8u, 9u, 15u, 16u, 17u, 23u, 24u, 25u, 31u, 32u})
        texts.push_back(std::string(length, 'N'));
    for (const std::string& odd : {accent, control, del, tab, high}) {
        for (const std::size_t at : {0u, 5u, 7u, 8u, 15u, 16u, 24u, 31u}) {
            std::string text(32, 'M');
            text.replace(at, 1, odd);
            texts.push_back(text);
            texts.push_back(text.substr(0, at + 1));
            texts.push_back(text.substr(0, at + 1) + "  ");
        }
    }
    texts.push_back("M\x81LLER ENGINEERING   CAF\x82");
    for (const Field field : {Field::Name, Field::City}) {
        const auto width = static_cast<std::size_t>(Spec(field).width);
        for (std::string text : texts) {
            if (text.size() > width) text.resize(width);
            text.resize(width, ' ');
            JobShopRecord shop = testing::Shop("SHOP");
            shop[field] = text;
            const RecordBytes record = PackRecord(shop);
            const std::string expected = PlainField(text);
            std::string out(3 * width + 16, kUntouched);
            char* const end = WriteTerminalField(out.data(), record, field);
            EXPECT_EQ(std::string(out.data(), end), expected) << Spec(field).name << " '" << text << "'";
            EXPECT_EQ(out.find_first_not_of(kUntouched, 3 * width), std::string::npos)
                << Spec(field).name << " '" << text << "': written past its room";
        }
    }
}

}  // namespace
}  // namespace vocatrek::cli
