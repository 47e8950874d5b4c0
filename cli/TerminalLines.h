#pragma once
// The tab-separated lines of find and due, written straight into the
// output buffer: each field without its trailing blanks and every byte as
// the screen shows it, so no tab, CR or LF of a field breaks a line.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "cli/Utf8Glyphs.h"
#include "store/JobShopRecord.h"

namespace vocatrek::cli {

inline char* WriteText(char* out, std::string_view ascii) {
    for (char c : ascii) *out++ = c;
    return out;
}

// Code page 437 bytes as glyphs. Printable ASCII, most of any field, is
// its own glyph: eight bytes at a time are checked for anything else (a
// top bit, a byte below 0x20, 0x7F) and copied.
inline char* WriteTerminalBytes(char* out, const char* bytes, std::size_t n) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kTops = 0x8080808080808080ULL;
    auto below = [](std::uint64_t w, std::uint64_t limit) { return (w - kOnes * limit) & ~w & kTops; };
    std::size_t at = 0;
    for (; at + 8 <= n; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + at, sizeof word);
        if (((word & kTops) | below(word, 0x20) | below(word ^ (kOnes * 0x7F), 1)) != 0) break;
        std::memcpy(out, &word, sizeof word);
        out += 8;
    }
    return WriteGlyphs(out, bytes + at, n - at, kTerminalGlyphs);
}

// A field's bytes without trailing blanks, as glyphs.
inline char* WriteTerminalField(char* out, const RecordBytes& record, Field field) {
    const FieldSpec& spec = Spec(field);
    const char* bytes = record.data() + spec.offset;
    auto n = static_cast<std::size_t>(spec.width);
    while (n > 0 && bytes[n - 1] == ' ') --n;
    return WriteTerminalBytes(out, bytes, n);
}

// A number of exactly `digits` digits, zeros in front.
inline char* WriteDigits(char* out, unsigned value, int digits) {
    for (int k = digits - 1; k >= 0; --k) {
        out[k] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + digits;
}

// A number in decimal.
inline char* WriteNumber(char* out, std::int64_t value) {
    char digits[24];
    int n = 0;
    const bool negative = value < 0;
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (negative) *out++ = '-';
    while (n > 0) *out++ = digits[--n];
    return out;
}

}  // namespace vocatrek::cli
