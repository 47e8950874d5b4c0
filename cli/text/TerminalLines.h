#pragma once
// The tab-separated lines of find and due, written straight into the
// output buffer: each field without its trailing blanks and every byte as
// the screen shows it, so no tab, CR or LF of a field breaks a line.

#include <bit>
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

// Whether a word of eight bytes holds one that is no printable ASCII (a
// top bit, a byte below 0x20, 0x7F). The borrow of the subtractions runs
// on only from a byte that is below: no word of printable bytes is taken
// for one that is not.
inline bool HoldsUnprintable(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kTops = 0x8080808080808080ULL;
    auto below = [](std::uint64_t w, std::uint64_t limit) { return (w - kOnes * limit) & ~w & kTops; };
    return ((word & kTops) | below(word, 0x20) | below(word ^ (kOnes * 0x7F), 1)) != 0;
}

// n code page 437 bytes as glyphs, of which `readable` (n or more) may be
// read and are printable past the n. Printable ASCII, most of any field,
// is its own glyph: eight bytes at a time are checked and copied, the
// last word too where it lies within the readable bytes (its bytes past
// the n written but not kept).
// Pre: out has room for kMaxGlyphBytes * n bytes, and for readable bytes.
inline char* WriteTerminalBytes(char* out, const char* bytes, std::size_t n, std::size_t readable) {
    std::size_t at = 0;
    for (; at < n && at + 8 <= readable; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + at, sizeof word);
        if (HoldsUnprintable(word)) break;
        std::memcpy(out, &word, sizeof word);
        out += 8;
    }
    if (at >= n) return out - (at - n);
    return WriteGlyphs(out, bytes + at, n - at, kTerminalGlyphs);
}

inline char* WriteTerminalBytes(char* out, const char* bytes, std::size_t n) {
    return WriteTerminalBytes(out, bytes, n, n);
}

// A field's bytes without trailing blanks, as glyphs. The blanks are
// found eight bytes at a time from the end, the last that is none by the
// word's highest byte that differs from a blank.
// Pre: out has room for kMaxGlyphBytes times the field's width.
inline char* WriteTerminalField(char* out, const RecordBytes& record, Field field) {
    const FieldSpec& spec = Spec(field);
    const char* bytes = record.data() + spec.offset;
    const auto width = static_cast<std::size_t>(spec.width);
    std::size_t n = width;
    constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
    while (n >= 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + n - 8, sizeof word);
        if (word == kBlanks) {
            n -= 8;
            continue;
        }
        if constexpr (std::endian::native == std::endian::little) {
            n = n - 8 + static_cast<std::size_t>(63 - std::countl_zero(word ^ kBlanks)) / 8 + 1;
            return WriteTerminalBytes(out, bytes, n, width);
        }
        break;
    }
    while (n > 0 && bytes[n - 1] == ' ') --n;
    return WriteTerminalBytes(out, bytes, n, width);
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
// Pre: out has room for 8 bytes, or 20 and a sign when the number has
// more than five digits.
inline char* WriteNumber(char* out, std::int64_t value) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    auto pair = [](char* at, std::uint64_t below100) { std::memcpy(at, kPairs + 2 * below100, 2); };
    if (value >= 0 && value < 100000) {
        // Record numbers and days, nearly every number written: five
        // digits made at once, and as many as the number has kept.
        const auto v = static_cast<std::uint32_t>(value);
        char digits[16];
        const std::uint32_t hundreds = v / 100;
        digits[0] = static_cast<char>('0' + hundreds / 100);
        pair(digits + 1, hundreds % 100);
        pair(digits + 3, v % 100);
        const int count = v < 10 ? 1 : v < 100 ? 2 : v < 1000 ? 3 : v < 10000 ? 4 : 5;
        std::memcpy(out, digits + 5 - count, 8);
        return out + count;
    }
    if (value < 0) *out++ = '-';
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    int digits = 1;
    for (std::uint64_t limit = 10; digits < 20 && magnitude >= limit; limit *= 10) ++digits;
    char* const end = out + digits;
    char* at = end;
    for (; magnitude >= 100; magnitude /= 100) {
        at -= 2;
        pair(at, magnitude % 100);
    }
    if (magnitude >= 10) {
        at -= 2;
        pair(at, magnitude);
    } else {
        *--at = static_cast<char>('0' + magnitude);
    }
    return end;
}

}  // namespace vocatrek::cli
