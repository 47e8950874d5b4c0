#pragma once
// A whole number as a person types it on the command line or in a
// settings file: digits only, no sign, no blanks.

#include <optional>
#include <string_view>

namespace vocatrek {

// The number, when text is digits only and not above
// it (most at most 999999999: nine digits, which an int holds).
constexpr std::optional<int> WholeNumber(std::string_view text, int most) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > most) return std::nullopt;
    return value;
}

}  // namespace vocatrek
