#pragma once
// What the environment says about the terminal: whether it can be used at
// all, how many colours it shows, whether colour is unwanted, and how long
// to wait after a lone Esc.

#include <chrono>
#include <functional>
#include <string>

#include "platform/terminal/KeyDecoder.h"
#include "platform/terminal/Palette.h"

namespace vocatrek {

struct TerminalSettings {
    bool usable = true;
    std::string problem;  // why not usable, one line
    ColourDepth depth = ColourDepth::Ansi16;
    // NO_COLOR set and non-empty: the display is a monochrome one (mode 7).
    bool monochrome = false;
    std::chrono::milliseconds escDelay = kDefaultEscDelay;
};

// `env` returns a variable's value, or null when it is unset.
//  TERM unset, empty or "dumb": not usable (no cursor addressing).
//  COLORTERM "truecolor" or "24bit": 24-bit colour; else TERM ending in
//  "256color": the 256-colour table; else the 16 ANSI colours.
//  ESCDELAY: milliseconds, 0..10000; anything else keeps the default.
TerminalSettings ReadTerminalSettings(const std::function<const char*(const char*)>& env);

}  // namespace vocatrek
