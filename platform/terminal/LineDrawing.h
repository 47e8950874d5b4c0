#pragma once
// The terminal's line-drawing set, as its terminfo entry describes it:
// which VT100 line-drawing characters it has and the byte that draws each
// (acsc), how it enters and leaves the set (smacs, rmacs), and what makes
// the set available at all (enacs, sent once as the terminal is taken).
//
// The entry is read through the terminfo library (libtinfo), which every
// Debian system has, rather than by running infocmp: no program is run
// and no text format parsed that the library already reads.

#include <array>
#include <string>
#include <string_view>

namespace vocatrek {

struct LineDrawing {
    std::string enable;  // enacs; may be empty
    std::string enter;   // smacs
    std::string leave;   // rmacs
    // By VT100 character: the byte sent for it in the set, 0 when the
    // terminal does not have it.
    std::array<char, 128> glyphs{};

    // Both ways in and out are known: the set can be used.
    bool Usable() const { return !enter.empty() && !leave.empty(); }
    // The byte for a VT100 line-drawing character; 0 when the set cannot
    // be used, the terminal lacks the character, or vt100 is 0.
    char Glyph(char vt100) const {
        const auto index = static_cast<unsigned char>(vt100);
        return Usable() && index < glyphs.size() ? glyphs[index] : 0;
    }
};

// The set from the capabilities' strings as terminfo gives them (empty
// for one the entry lacks). Padding ("$<5>") is dropped. A pair of acsc
// is taken only when both characters are printable ASCII other than the
// blank, so nothing sent in the set can be a control code or a byte of
// another character set; the three sequences are taken only when they
// hold no byte above 0x7E and no NUL, else the set is not usable.
LineDrawing ParseLineDrawing(std::string_view acsc, std::string_view smacs, std::string_view rmacs,
                             std::string_view enacs);

// The set of the terminal type named (TERM) from the terminfo database;
// not usable when the database has no such type or the type no set.
LineDrawing ReadLineDrawing(const std::string& term);

}  // namespace vocatrek
