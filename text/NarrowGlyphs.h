#pragma once
// The screen on a terminal whose character set is not UTF-8: what each
// code page 437 byte becomes in ISO-8859-1 (Latin-1), ISO-8859-15
// (Latin-9) or plain ASCII, through one compile-time table a set, built
// from the code page's own table.
//
// Invariant: one cell stays one cell. Every row of a table is one byte
// of its set, printable (0x20-0x7E, or 0xA0-0xFF in the Latin sets),
// never a control code: a character the set has is its byte, any other
// its nearest ASCII character (an accent dropped, a frame piece as "+",
// "-", "|", a block as "#"), "?" where nothing comes near. A frame piece
// or a shade also names the VT100 line-drawing character that draws it
// (double lines with the single ones), for a terminal that has that set.

#include <array>
#include <cstdint>
#include <optional>

#include "text/Cp437.h"

namespace vocatrek {

// The sets a terminal may be written in. Utf8 takes no table: cells go
// out as the UTF-8 of their glyphs (text/Utf8Glyphs.h).
enum class TerminalCharset { Utf8, Latin1, Latin9, Ascii };

// The one ASCII character nearest to a glyph of code page 437 or a
// letter of Latin-1: printable, never a control; '?' when none is near.
constexpr char NearestAscii(char32_t code) {
    if (code >= 0x20 && code < 0x7F) return static_cast<char>(code);
    switch (code) {
        // Letters with accents, and what is written like a letter.
        case U'À': case U'Á': case U'Â': case U'Ã': case U'Ä': case U'Å': case U'Æ': return 'A';
        case U'Ç': return 'C';
        case U'È': case U'É': case U'Ê': case U'Ë': return 'E';
        case U'Ì': case U'Í': case U'Î': case U'Ï': return 'I';
        case U'Ð': return 'D';
        case U'Ñ': return 'N';
        case U'Ò': case U'Ó': case U'Ô': case U'Õ': case U'Ö': case U'Ø': return 'O';
        case U'Ù': case U'Ú': case U'Û': case U'Ü': return 'U';
        case U'Ý': return 'Y';
        case U'Þ': return 'P';
        case U'à': case U'á': case U'â': case U'ã': case U'ä': case U'å': case U'æ': case U'α': case U'ª': return 'a';
        case U'ç': case U'¢': return 'c';
        case U'è': case U'é': case U'ê': case U'ë': case U'ε': return 'e';
        case U'ì': case U'í': case U'î': case U'ï': return 'i';
        case U'ð': case U'δ': return 'd';
        case U'ñ': case U'ⁿ': case U'∩': return 'n';
        case U'ò': case U'ó': case U'ô': case U'õ': case U'ö': case U'ø': case U'º': case U'°': return 'o';
        case U'ù': case U'ú': case U'û': case U'ü': case U'µ': return 'u';
        case U'ý': case U'ÿ': return 'y';
        case U'þ': case U'π': return 'p';
        case U'ß': case U'σ': return 's';
        case U'ƒ': case U'φ': return 'f';
        case U'τ': return 't';
        case U'Γ': return 'G';
        case U'Σ': case U'§': return 'S';
        case U'Φ': return 'F';
        case U'Θ': case U'Ω': return 'O';
        case U'£': return 'L';
        case U'¥': return 'Y';
        case U'₧': case U'¶': return 'P';
        case U'²': return '2';
        case U'³': return '3';
        case U'¹': return '1';
        // Punctuation and signs.
        case U'¡': case U'‼': return '!';
        case U'¿': return '?';
        case U'«': case U'≤': case U'◄': case U'←': return '<';
        case U'»': case U'≥': case U'►': case U'→': return '>';
        case U'¬': case U'⌐': case U'▬': case U'↔': case U'\u00AD': case U'¯': return '-';
        case U'±': return '+';
        case U'÷': return '/';
        case U'×': return 'x';
        case U'≈': return '~';
        case U'≡': return '=';
        case U'·': case U'∙': case U'¸': return '.';
        case U'´': return '\'';
        case U'¨': return '"';
        case U'√': case U'↓': case U'▼': return 'v';
        case U'↑': case U'▲': case U'⌂': return '^';
        case U'↕': case U'↨': case U'¦': return '|';
        case U'∟': return 'L';
        case U'⌠': return '(';
        case U'⌡': return ')';
        case U'©': return 'c';
        case U'®': return 'R';
        case U'¤': case U'•': case U'☼': case U'♥': case U'♦': case U'♣': case U'♠': return '*';
        case U'☺': case U'☻': case U'○': case U'◙': return 'o';
        case U'◘': case U'■': return '#';
        case U'\u00A0': return ' ';
        // Frames as "+", "-" and "|": single and double lines alike, every
        // corner and crossing "+".
        case U'─': case U'═': return '-';
        case U'│': case U'║': return '|';
        case U'┌': case U'┐': case U'└': case U'┘': case U'├': case U'┤': case U'┬': case U'┴': case U'┼':
        case U'╒': case U'╓': case U'╔': case U'╕': case U'╖': case U'╗': case U'╘': case U'╙': case U'╚':
        case U'╛': case U'╜': case U'╝': case U'╞': case U'╟': case U'╠': case U'╡': case U'╢': case U'╣':
        case U'╤': case U'╥': case U'╦': case U'╧': case U'╨': case U'╩': case U'╪': case U'╫': case U'╬':
            return '+';
        // Shades lightest to darkest; every block "#".
        case U'░': return '.';
        case U'▒': return ':';
        case U'▓': case U'█': case U'▄': case U'▌': case U'▐': case U'▀': return '#';
        default: return '?';
    }
}

// The byte of a character in a narrow set, when the set has it.
// ISO-8859-15 is Latin-1 but for eight bytes, which hold the euro sign
// and seven letters instead of Latin-1's signs there.
constexpr std::optional<std::uint8_t> NarrowByte(char32_t code, TerminalCharset set) {
    if (code >= 0x20 && code < 0x7F) return static_cast<std::uint8_t>(code);
    if (set == TerminalCharset::Latin1 && code >= 0xA0 && code <= 0xFF) return static_cast<std::uint8_t>(code);
    if (set != TerminalCharset::Latin9) return std::nullopt;
    constexpr std::array<std::pair<char32_t, std::uint8_t>, 8> kLatin9Own = {{
        {U'€', 0xA4}, {U'Š', 0xA6}, {U'š', 0xA8}, {U'Ž', 0xB4},
        {U'ž', 0xB8}, {U'Œ', 0xBC}, {U'œ', 0xBD}, {U'Ÿ', 0xBE},
    }};
    for (const auto& [own, byte] : kLatin9Own) {
        if (code == own) return byte;
        if (code == byte) return std::nullopt;  // Latin-1's sign, not in this set
    }
    if (code >= 0xA0 && code <= 0xFF) return static_cast<std::uint8_t>(code);
    return std::nullopt;
}

// The character of the VT100 line-drawing set that draws a frame piece,
// a shade or the full block; 0 for every other glyph. The set has single
// lines only: a double or mixed piece is drawn as the single one of its
// shape.
constexpr char Vt100LineDrawing(char32_t code) {
    switch (code) {
        case U'─': case U'═': return 'q';
        case U'│': case U'║': return 'x';
        case U'┌': case U'╒': case U'╓': case U'╔': return 'l';
        case U'┐': case U'╕': case U'╖': case U'╗': return 'k';
        case U'└': case U'╘': case U'╙': case U'╚': return 'm';
        case U'┘': case U'╛': case U'╜': case U'╝': return 'j';
        case U'├': case U'╞': case U'╟': case U'╠': return 't';
        case U'┤': case U'╡': case U'╢': case U'╣': return 'u';
        case U'┴': case U'╧': case U'╨': case U'╩': return 'v';
        case U'┬': case U'╤': case U'╥': case U'╦': return 'w';
        case U'┼': case U'╪': case U'╫': case U'╬': return 'n';
        case U'▒': return 'a';  // the checkerboard
        case U'█': return '0';  // the solid block
        default: return 0;
    }
}

// What a terminal of a narrow set is sent for one cell.
struct NarrowGlyph {
    std::uint8_t byte = '?';  // in the set; also what stands for lineDrawing where the terminal lacks it
    char lineDrawing = 0;     // the VT100 line-drawing character, 0 none
};
using NarrowGlyphTable = std::array<NarrowGlyph, 256>;

// Pre: set is not Utf8.
constexpr NarrowGlyphTable MakeNarrowGlyphTable(TerminalCharset set) {
    NarrowGlyphTable table{};
    for (int b = 0; b < 256; ++b) {
        const char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(b));
        NarrowGlyph& row = table[static_cast<std::size_t>(b)];
        const std::optional<std::uint8_t> own = NarrowByte(glyph, set);
        row.byte = own ? *own : static_cast<std::uint8_t>(NearestAscii(glyph));
        row.lineDrawing = Vt100LineDrawing(glyph);
    }
    return table;
}

inline constexpr NarrowGlyphTable kLatin1Glyphs = MakeNarrowGlyphTable(TerminalCharset::Latin1);
inline constexpr NarrowGlyphTable kLatin9Glyphs = MakeNarrowGlyphTable(TerminalCharset::Latin9);
inline constexpr NarrowGlyphTable kAsciiGlyphs = MakeNarrowGlyphTable(TerminalCharset::Ascii);

// The table of a narrow set; Utf8 has none (the ASCII one is returned,
// which is safe anywhere).
constexpr const NarrowGlyphTable& NarrowGlyphsOf(TerminalCharset set) {
    switch (set) {
        case TerminalCharset::Latin1: return kLatin1Glyphs;
        case TerminalCharset::Latin9: return kLatin9Glyphs;
        default: return kAsciiGlyphs;
    }
}

// Whether a byte belongs to the printable part of a narrow set: what
// every row above holds.
constexpr bool IsPrintableIn(std::uint8_t byte, TerminalCharset set) {
    if (byte >= 0x20 && byte < 0x7F) return true;
    return set != TerminalCharset::Ascii && byte >= 0xA0;
}

}  // namespace vocatrek
