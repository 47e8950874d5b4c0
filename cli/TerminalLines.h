#pragma once
// The tab-separated lines of find and due, written straight into the
// output buffer: each field without its trailing blanks and every byte as
// the screen shows it, so no tab, CR or LF of a field breaks a line.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cli/Utf8Glyphs.h"
#include "store/JobShopRecord.h"

namespace vocatrek::cli {

inline char* WriteText(char* out, std::string_view ascii) {
    for (char c : ascii) *out++ = c;
    return out;
}

// A field's bytes without trailing blanks, as glyphs.
inline char* WriteTerminalField(char* out, const RecordBytes& record, Field field) {
    const FieldSpec& spec = Spec(field);
    const char* bytes = record.data() + spec.offset;
    auto n = static_cast<std::size_t>(spec.width);
    while (n > 0 && bytes[n - 1] == ' ') --n;
    return WriteGlyphs(out, bytes, n, kTerminalGlyphs);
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
