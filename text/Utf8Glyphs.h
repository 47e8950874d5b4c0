#pragma once
// Code page 437 bytes as UTF-8 through one table a byte, built at compile
// time from the code page's own table: a field is converted in one loop
// with no string per field and no search. Every glyph is in the Basic
// Multilingual Plane, so three bytes at most.

#include <array>
#include <cstddef>
#include <cstdint>

#include "text/Cp437.h"

namespace vocatrek {

struct Utf8Glyph {
    std::uint8_t size = 0;
    char bytes[3]{};
};
using Utf8GlyphTable = std::array<Utf8Glyph, 256>;

inline constexpr std::size_t kMaxGlyphBytes = 3;

// keepLayout: tab, line feed and carriage return stay themselves (the
// text layout a spreadsheet or an address book reads); otherwise every
// byte is its glyph, as the screen shows it.
constexpr Utf8GlyphTable MakeUtf8GlyphTable(bool keepLayout) {
    Utf8GlyphTable table{};
    for (int b = 0; b < 256; ++b) {
        const bool layout = b == '\t' || b == '\n' || b == '\r';
        const char32_t code = keepLayout && layout ? char32_t(b) : Cp437ToUnicode(static_cast<std::uint8_t>(b));
        Utf8Glyph& glyph = table[static_cast<std::size_t>(b)];
        if (code < 0x80) {
            glyph.size = 1;
            glyph.bytes[0] = static_cast<char>(code);
        } else if (code < 0x800) {
            glyph.size = 2;
            glyph.bytes[0] = static_cast<char>(0xC0 | (code >> 6));
            glyph.bytes[1] = static_cast<char>(0x80 | (code & 0x3F));
        } else {
            glyph.size = 3;
            glyph.bytes[0] = static_cast<char>(0xE0 | (code >> 12));
            glyph.bytes[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            glyph.bytes[2] = static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return table;
}

// For the data formats (CSV, vCard, xlsx).
inline constexpr Utf8GlyphTable kDataGlyphs = MakeUtf8GlyphTable(true);
// For what is shown on a terminal (find, due): no byte breaks a line.
inline constexpr Utf8GlyphTable kTerminalGlyphs = MakeUtf8GlyphTable(false);

// Writes the UTF-8 of n code page 437 bytes at out and returns the end.
// Pre: out has room for kMaxGlyphBytes * n bytes.
inline char* WriteGlyphs(char* out, const char* cp437, std::size_t n, const Utf8GlyphTable& table) {
    for (std::size_t k = 0; k < n; ++k) {
        const Utf8Glyph& glyph = table[static_cast<unsigned char>(cp437[k])];
        // Three bytes are copied whatever the size: fixed-size copies
        // need no branch, and the pointer moves by the size alone.
        out[0] = glyph.bytes[0];
        out[1] = glyph.bytes[1];
        out[2] = glyph.bytes[2];
        out += glyph.size;
    }
    return out;
}

}  // namespace vocatrek
