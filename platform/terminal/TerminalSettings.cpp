#include "platform/terminal/TerminalSettings.h"

#include <string_view>

#include "platform/terminal/LocaleCharset.h"

namespace vocatrek {

namespace {
constexpr int kMaxEscDelayMs = 10000;

// A flag variable is on when set to anything but "" and "0".
bool IsOn(const char* value) { return value != nullptr && *value != '\0' && std::string_view(value) != "0"; }
}  // namespace

TerminalCharset ReadTerminalCharset(const std::function<const char*(const char*)>& env) {
    return IsOn(env(kAsciiVariable)) ? TerminalCharset::Ascii : LocaleCharset(env);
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
    s.asciiForced = IsOn(env(kAsciiVariable));
    s.charset = ReadTerminalCharset(env);
    s.cursorShown = IsOn(env(kCursorVariable));
    return s;
}

}  // namespace vocatrek
