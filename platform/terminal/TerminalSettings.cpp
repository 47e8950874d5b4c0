#include "platform/terminal/TerminalSettings.h"

#include <string_view>

#include "platform/terminal/LocaleCharset.h"

namespace vocatrek {

namespace {
constexpr int kMaxEscDelayMs = 10000;
}

TerminalSettings ReadTerminalSettings(const std::function<const char*(const char*)>& env) {
    TerminalSettings s;
    auto value = [&env](const char* name) -> std::string_view {
        const char* v = env(name);
        return v ? std::string_view(v) : std::string_view();
    };

    const std::string_view term = value("TERM");
    if (term.empty() || term == "dumb") {
        s.usable = false;
        s.problem = term.empty() ? "TERM is not set; a terminal with cursor addressing is needed"
                                 : "TERM is dumb; a terminal with cursor addressing is needed";
    }

    const std::string_view colourTerm = value("COLORTERM");
    if (colourTerm == "truecolor" || colourTerm == "24bit")
        s.depth = ColourDepth::TrueColour;
    else if (term.ends_with("256color"))
        s.depth = ColourDepth::Cube256;

    s.monochrome = !value("NO_COLOR").empty();

    const std::string_view delay = value("ESCDELAY");
    if (!delay.empty() && delay.size() <= 5) {
        int ms = 0;
        bool digits = true;
        for (char c : delay) {
            if (c < '0' || c > '9') digits = false;
            else ms = ms * 10 + (c - '0');
        }
        if (digits && ms <= kMaxEscDelayMs) s.escDelay = std::chrono::milliseconds(ms);
    }
    auto on = [&value](const char* name) {
        const std::string_view v = value(name);
        return !v.empty() && v != "0";
    };
    s.asciiForced = on(kAsciiVariable);
    s.charset = s.asciiForced ? TerminalCharset::Ascii : LocaleCharset(env);
    s.cursorShown = on(kCursorVariable);
    return s;
}

}  // namespace vocatrek
