#pragma once
// What a command prints is shown the way the program shows it: no byte of
// a field, a file name or a message ever reaches the terminal as a
// control code, and no invisible character changes how the rest reads.
// Every text printed goes through here.

#include <string>
#include <string_view>

#include "text/NarrowGlyphs.h"

namespace vocatrek {

// The UTF-8 text with
//  - each control character (U+0000 to U+001F, U+007F) as its code page
//    437 glyph (ESC as "←", a line feed as "◙", a tab as "○");
//  - each C1 control (U+0080 to U+009F) and each byte that is not UTF-8
//    as "�";
//  - each invisible format character as its code point in ASCII between
//    angle brackets, "<U+202E>": the bidirectional controls (U+061C,
//    U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069), which would
//    reorder what the user reads, every other character of Unicode's
//    format category Cf (U+00AD, U+200B to U+200D, U+2060 to U+2064,
//    U+FEFF, U+FFF9 to U+FFFB, the tags ...), which would hide text or
//    join it, and the line and paragraph separators U+2028 and U+2029.
std::string TerminalText(std::string_view utf8);

// Whether a character is one TerminalText shows by its code point.
bool IsInvisibleFormat(char32_t code);

// UTF-8 text as the bytes of a terminal's character set, with the
// screen's rules (text/NarrowGlyphs.h): a character the set has is its
// byte, any other its nearest ASCII character, "?" where none is near; a
// byte that is not UTF-8 "?". Control characters stay as they are (the
// line ends of what is printed): make a text safe first with
// TerminalText. UTF-8 leaves the text as it is.
std::string InTerminalCharset(std::string_view utf8, TerminalCharset set);

}  // namespace vocatrek
