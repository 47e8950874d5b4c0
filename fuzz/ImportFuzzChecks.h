#pragma once
// What the import targets check of every shop taken, and the lines of an
// input as a person counts them.

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace vocatrek::fuzz {

inline bool HasSmallLetters(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

inline bool HasControlBytes(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F;
    });
}

// Lines ended by LF, CR LF or CR.
inline std::int64_t LineCount(std::string_view text) {
    std::int64_t lines = 1;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '\n' || (text[k] == '\r' && (k + 1 == text.size() || text[k + 1] != '\n'))) ++lines;
    }
    return lines;
}

}  // namespace vocatrek::fuzz
