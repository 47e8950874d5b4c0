#pragma once
// What a command prints is shown the way the program shows it: no byte of
// a field, a file name or a message ever reaches the terminal as a
// control code. Every text printed goes through here.

#include <string>
#include <string_view>

namespace vocatrek {

// The UTF-8 text with each control character (U+0000 to U+001F, U+007F)
// as its code page 437 glyph (ESC as "←", a line feed as "◙", a tab as
// "○"), and each C1 control (U+0080 to U+009F) and each byte that is not
// UTF-8 as "�".
std::string TerminalText(std::string_view utf8);

}  // namespace vocatrek
