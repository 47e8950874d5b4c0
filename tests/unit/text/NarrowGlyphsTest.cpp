#include "text/NarrowGlyphs.h"

#include <gtest/gtest.h>

#include <string>

#include "text/Cp437.h"

namespace vocatrek {
namespace {

constexpr TerminalCharset kNarrowSets[] = {TerminalCharset::Latin1, TerminalCharset::Latin9, TerminalCharset::Ascii};

std::string SetName(TerminalCharset set) {
    switch (set) {
        case TerminalCharset::Latin1: return "Latin-1";
        case TerminalCharset::Latin9: return "Latin-9";
        case TerminalCharset::Ascii: return "ASCII";
        default: return "UTF-8";
    }
}

// No row of any table can put a control code or a byte of another set on
// the terminal, and a glyph the set has is never given another byte.
TEST(NarrowGlyphs, EveryRowIsOnePrintableByteOfItsSet) {
    for (const TerminalCharset set : kNarrowSets) {
        for (int b = 0; b < 256; ++b) {
            const NarrowGlyph& glyph = NarrowGlyphsOf(set)[static_cast<std::size_t>(b)];
            const char32_t code = Cp437ToUnicode(static_cast<std::uint8_t>(b));
            ASSERT_TRUE(IsPrintableIn(glyph.byte, set)) << SetName(set) << " byte " << b;
            if (const auto own = NarrowByte(code, set)) ASSERT_EQ(glyph.byte, *own) << SetName(set) << " byte " << b;
            else ASSERT_LT(glyph.byte, 0x80) << SetName(set) << ": the nearest ASCII for byte " << b;
            // Only frame pieces and shades name a line-drawing character.
            const bool piece = (code >= 0x2500 && code <= 0x257F) || code == U'▒' || code == U'█';
            ASSERT_EQ(glyph.lineDrawing != 0, piece) << "byte " << b;
        }
    }
}

TEST(NarrowGlyphs, GlyphsAsEachSetShowsThem) {
    struct Case {
        const char* glyph;       // UTF-8 of one code page 437 glyph
        std::uint8_t latin1, latin9, ascii;
        char lineDrawing;
    };
    const Case cases[] = {
        // Frames: every shape, double lines drawn with the single ones.
        {"─", '-', '-', '-', 'q'}, {"═", '-', '-', '-', 'q'}, {"│", '|', '|', '|', 'x'},
        {"║", '|', '|', '|', 'x'}, {"┌", '+', '+', '+', 'l'}, {"╔", '+', '+', '+', 'l'},
        {"┐", '+', '+', '+', 'k'}, {"╗", '+', '+', '+', 'k'}, {"└", '+', '+', '+', 'm'},
        {"╚", '+', '+', '+', 'm'}, {"┘", '+', '+', '+', 'j'}, {"╝", '+', '+', '+', 'j'},
        {"├", '+', '+', '+', 't'}, {"╞", '+', '+', '+', 't'}, {"┤", '+', '+', '+', 'u'},
        {"╡", '+', '+', '+', 'u'}, {"┴", '+', '+', '+', 'v'}, {"╩", '+', '+', '+', 'v'},
        {"┬", '+', '+', '+', 'w'}, {"╤", '+', '+', '+', 'w'}, {"┼", '+', '+', '+', 'n'},
        {"╬", '+', '+', '+', 'n'},
        // Shades and blocks: the checkerboard and the solid block of the
        // line-drawing set, the rest nearest in ASCII.
        {"░", '.', '.', '.', 0}, {"▒", ':', ':', ':', 'a'}, {"▓", '#', '#', '#', 0},
        {"█", '#', '#', '#', '0'}, {"▀", '#', '#', '#', 0}, {"▄", '#', '#', '#', 0},
        // Letters: Latin-1's own, else without the accent, one cell each.
        {"è", 0xE8, 0xE8, 'e', 0}, {"é", 0xE9, 0xE9, 'e', 0}, {"ü", 0xFC, 0xFC, 'u', 0},
        {"Ç", 0xC7, 0xC7, 'C', 0}, {"Å", 0xC5, 0xC5, 'A', 0}, {"ñ", 0xF1, 0xF1, 'n', 0},
        {"ß", 0xDF, 0xDF, 's', 0}, {"æ", 0xE6, 0xE6, 'a', 0}, {"ÿ", 0xFF, 0xFF, 'y', 0},
        {"ƒ", 'f', 'f', 'f', 0}, {"α", 'a', 'a', 'a', 0}, {"π", 'p', 'p', 'p', 0},
        // Signs: Latin-9 lacks the fractions Latin-1 has.
        {"½", 0xBD, '?', '?', 0}, {"¼", 0xBC, '?', '?', 0}, {"£", 0xA3, 0xA3, 'L', 0},
        {"°", 0xB0, 0xB0, 'o', 0}, {"±", 0xB1, 0xB1, '+', 0}, {"≤", '<', '<', '<', 0},
        {"∞", '?', '?', '?', 0}, {"\xC2\xA0", 0xA0, 0xA0, ' ', 0},
        // The glyphs of the control bytes: the scroll bars' arrows stay
        // arrows, the others something printable.
        {"←", '<', '<', '<', 0}, {"→", '>', '>', '>', 0}, {"↑", '^', '^', '^', 0},
        {"↓", 'v', 'v', 'v', 0}, {"☺", 'o', 'o', 'o', 0}, {"♪", '?', '?', '?', 0},
        {"¶", 0xB6, 0xB6, 'P', 0}, {"§", 0xA7, 0xA7, 'S', 0}, {"⌂", '^', '^', '^', 0},
    };
    for (const Case& c : cases) {
        const std::string cp437 = Utf8ToCp437(c.glyph);
        ASSERT_EQ(cp437.size(), 1u) << c.glyph;
        const auto byte = static_cast<std::size_t>(static_cast<unsigned char>(cp437[0]));
        EXPECT_EQ(kLatin1Glyphs[byte].byte, c.latin1) << c.glyph;
        EXPECT_EQ(kLatin9Glyphs[byte].byte, c.latin9) << c.glyph;
        EXPECT_EQ(kAsciiGlyphs[byte].byte, c.ascii) << c.glyph;
        EXPECT_EQ(kAsciiGlyphs[byte].lineDrawing, c.lineDrawing) << c.glyph;
    }
    // NUL shows blank, as on the screen.
    EXPECT_EQ(kAsciiGlyphs[0].byte, ' ');
}

// ISO-8859-15 holds the euro sign and seven letters where Latin-1 has
// signs; neither set is given the other's byte there.
TEST(NarrowGlyphs, Latin9DiffersFromLatin1InEightBytes) {
    struct Case {
        char32_t code;
        std::optional<std::uint8_t> latin1, latin9;
    };
    const Case cases[] = {
        {U'€', std::nullopt, 0xA4}, {U'¤', 0xA4, std::nullopt}, {U'Š', std::nullopt, 0xA6},
        {U'¦', 0xA6, std::nullopt}, {U'œ', std::nullopt, 0xBD}, {U'½', 0xBD, std::nullopt},
        {U'Ÿ', std::nullopt, 0xBE}, {U'é', 0xE9, 0xE9},         {U'\u00A0', 0xA0, 0xA0},
        {U'Ā', std::nullopt, std::nullopt},                    {U'A', 'A', 'A'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NarrowByte(c.code, TerminalCharset::Latin1), c.latin1) << std::uint32_t(c.code);
        EXPECT_EQ(NarrowByte(c.code, TerminalCharset::Latin9), c.latin9) << std::uint32_t(c.code);
        EXPECT_EQ(NarrowByte(c.code, TerminalCharset::Ascii).has_value(), c.code < 0x80) << std::uint32_t(c.code);
    }
}

}  // namespace
}  // namespace vocatrek
