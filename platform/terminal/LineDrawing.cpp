#include "platform/terminal/LineDrawing.h"

#include <optional>

// The terminfo library's headers define a macro for every capability
// name (and curses' for many a common word); they come last so that none
// of them meets the project's names.
#include <curses.h>
#include <term.h>

namespace vocatrek {

namespace {

// The sequence without its padding, or none when a byte of it could not
// be sent as it is.
std::optional<std::string> Sequence(std::string_view capability) {
    std::string out;
    for (std::size_t i = 0; i < capability.size(); ++i) {
        const auto byte = static_cast<unsigned char>(capability[i]);
        if (byte == '$' && i + 1 < capability.size() && capability[i + 1] == '<') {
            const std::size_t close = capability.find('>', i);
            if (close != std::string_view::npos) {
                i = close;
                continue;
            }
        }
        if (byte == 0 || byte > 0x7E) return std::nullopt;
        out.push_back(static_cast<char>(byte));
    }
    return out;
}

constexpr bool Printable(unsigned char byte) { return byte > 0x20 && byte < 0x7F; }

std::string_view StringCapability(const char* name) {
    char* value = tigetstr(name);
    // Null: absent; (char*)-1: not a string capability.
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return value;
}

}  // namespace

LineDrawing ParseLineDrawing(std::string_view acsc, std::string_view smacs, std::string_view rmacs,
                             std::string_view enacs) {
    LineDrawing set;
    const std::optional<std::string> enter = Sequence(smacs), leave = Sequence(rmacs),
                                     enable = Sequence(enacs);
    if (!enter || !leave || !enable) return set;
    set.enter = *enter;
    set.leave = *leave;
    set.enable = *enable;
    for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
        const auto vt100 = static_cast<unsigned char>(acsc[i]);
        const auto drawn = static_cast<unsigned char>(acsc[i + 1]);
        if (Printable(vt100) && Printable(drawn)) set.glyphs[vt100] = static_cast<char>(drawn);
    }
    return set;
}

LineDrawing ReadLineDrawing(const std::string& term) {
    int status = 0;
    // The descriptor only serves the library's own size queries; status
    // keeps it from printing or exiting when the type is unknown.
    if (setupterm(term.c_str(), -1, &status) != OK) return {};
    const LineDrawing set = ParseLineDrawing(StringCapability("acsc"), StringCapability("smacs"),
                                             StringCapability("rmacs"), StringCapability("enacs"));
    del_curterm(cur_term);
    return set;
}

}  // namespace vocatrek
