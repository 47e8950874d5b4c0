#pragma once
// What the environment says about the terminal: whether it can be used at
// all, how many colours it shows, whether colour is unwanted, how long to
// wait after a lone Esc, which character set it shows, and whether its
// cursor is to be seen where the user is.

#include <chrono>
#include <functional>
#include <string>

#include "platform/terminal/KeyDecoder.h"
#include "platform/terminal/Palette.h"
#include "text/NarrowGlyphs.h"

namespace vocatrek {

// The variables that force the ASCII form and show the cursor; the
// launcher sets them for its flags --ascii and --cursor.
inline constexpr const char* kAsciiVariable = "VOCATREK_ASCII";
inline constexpr const char* kCursorVariable = "VOCATREK_CURSOR";

struct TerminalSettings {
    bool usable = true;
    std::string problem;  // why not usable, one line
    ColourDepth depth = ColourDepth::Ansi16;
    // NO_COLOR set and non-empty: the display is a monochrome one (mode 7).
    bool monochrome = false;
    std::chrono::milliseconds escDelay = kDefaultEscDelay;
    TerminalCharset charset = TerminalCharset::Utf8;
    // VOCATREK_ASCII: plain ASCII whatever the locale, without the
    // terminal's line-drawing set.
    bool asciiForced = false;
    // VOCATREK_CURSOR: the cursor shown on the current item.
    bool cursorShown = false;
};

// `env` returns a variable's value, or null when it is unset.
//  TERM unset, empty or "dumb": not usable (no cursor addressing).
//  COLORTERM "truecolor" or "24bit": 24-bit colour; else TERM ending in
//  "256color": the 256-colour table; else the 16 ANSI colours.
//  ESCDELAY: milliseconds, 0..10000; anything else keeps the default.
//  The character set: the locale's (LocaleCharset.h); ASCII when
//  VOCATREK_ASCII is on.
//  VOCATREK_ASCII and VOCATREK_CURSOR are on when set to anything but
//  "" and "0" (the program's flags --ascii and --cursor set them to 1).
TerminalSettings ReadTerminalSettings(const std::function<const char*(const char*)>& env);

// The character set alone, as ReadTerminalSettings reads it: ASCII when
// VOCATREK_ASCII is on, else the locale's. The screens and the text a
// command prints for a person are written in it alike.
TerminalCharset ReadTerminalCharset(const std::function<const char*(const char*)>& env);

}  // namespace vocatrek
