#pragma once
// The tab-separated lines of find and due, written straight into the
// output buffer: each field without its trailing blanks and every byte as
// the screen shows it, so no tab, CR or LF of a field breaks a line.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/Utf8Glyphs.h"
#include "store/records/JobShopRecord.h"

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

// A field's bytes without trailing blanks, as glyphs. The blanks are
// found eight bytes at a time from the end.
inline char* WriteTerminalField(char* out, const RecordBytes& record, Field field) {
    const FieldSpec& spec = Spec(field);
    const char* bytes = record.data() + spec.offset;
    auto n = static_cast<std::size_t>(spec.width);
    constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
    while (n >= 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + n - 8, sizeof word);
        if (word != kBlanks) break;
        n -= 8;
    }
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

// A number in decimal, two digits at a time from the end.
inline char* WriteNumber(char* out, std::int64_t value) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    if (value < 0) *out++ = '-';
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    int digits = 1;
    for (std::uint64_t limit = 10; digits < 20 && magnitude >= limit; limit *= 10) ++digits;
    char* const end = out + digits;
    char* at = end;
    for (; magnitude >= 100; magnitude /= 100) {
        const std::size_t pair = 2 * static_cast<std::size_t>(magnitude % 100);
        *--at = kPairs[pair + 1];
        *--at = kPairs[pair];
    }
    if (magnitude >= 10) {
        *--at = kPairs[2 * magnitude + 1];
        *--at = kPairs[2 * magnitude];
    } else {
        *--at = static_cast<char>('0' + magnitude);
    }
    return end;
}

}  // namespace vocatrek::cli
