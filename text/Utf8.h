#pragma once
// UTF-8, read strictly and written: the one decoder and encoder of the
// system. A sequence is valid only in its shortest form, never a
// surrogate and never past U+10FFFF, so "C0 AF" (an overlong "/") and
// "ED A0 80" are bytes that are not UTF-8.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vocatrek {

// The character at text[at], at moved past it; none, at moved one byte
// on, when the bytes there are not UTF-8. Pre: at < text.size().
// constexpr: the "..."_cp literals are decoded with it at compile time.
constexpr std::optional<char32_t> DecodeUtf8Strict(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char first = byte(0);
    if (first < 0x80) {
        ++at;
        return first;
    }
    std::size_t length = 0;
    char32_t code = 0, least = 0;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2, code = first & 0x1F, least = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3, code = first & 0x0F, least = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4, code = first & 0x07, least = 0x10000;
    } else {
        ++at;
        return std::nullopt;
    }
    if (at + length > text.size()) {
        ++at;
        return std::nullopt;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80) {
            ++at;
            return std::nullopt;
        }
        code = (code << 6) | (byte(k) & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++at;
        return std::nullopt;
    }
    at += length;
    return code;
}

// Whether the whole text is UTF-8 by the rule above.
bool IsUtf8(std::string_view text);

// Appends the UTF-8 encoding of one code point.
void AppendUtf8(std::string& out, char32_t code);

}  // namespace vocatrek
