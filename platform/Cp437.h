#pragma once
// Code page 437 <-> Unicode, and the compile-time conversion of readable
// UTF-8 literals into the code page 437 bytes the screen, the data files
// and the printer use.
//
// Invariant: no UTF-8 byte sequence ever reaches a cell, a record or the
// printer; every text of the system is converted here first.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vocatrek {

// Byte value -> the glyph the text screen shows for it.
inline constexpr std::array<char32_t, 256> kCp437ToUnicode = {
#include "platform/Cp437Table.inc"
};

constexpr char32_t Cp437ToUnicode(std::uint8_t byte) { return kCp437ToUnicode[byte]; }

// Unicode -> byte, derived from the table. U+0020 maps to 0x20, never to
// the blank-shown NUL.
constexpr std::optional<std::uint8_t> UnicodeToCp437(char32_t code) {
    if (code >= 0x20 && code < 0x7F) return static_cast<std::uint8_t>(code);
    for (int b = 1; b < 256; ++b)
        if (kCp437ToUnicode[b] == code) return static_cast<std::uint8_t>(b);
    return std::nullopt;
}

// Appends the UTF-8 encoding of one code point.
void AppendUtf8(std::string& out, char32_t code);

// The whole text as UTF-8 (each byte as its glyph).
std::string Cp437ToUtf8(std::string_view cp437);

// Converts UTF-8 to code page 437; characters the code page lacks are
// dropped. Used for typed input and for text sources such as artwork.
std::string Utf8ToCp437(std::string_view utf8);

namespace detail {
// Decodes one UTF-8 sequence at s[i]; advances i. Returns U+FFFD on a
// malformed sequence (consuming one byte).
constexpr char32_t DecodeUtf8(const char* s, std::size_t n, std::size_t& i) {
    auto b0 = static_cast<unsigned char>(s[i]);
    auto cont = [&](std::size_t k) -> int {
        if (i + k >= n) return -1;
        auto b = static_cast<unsigned char>(s[i + k]);
        return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
    };
    if (b0 < 0x80) { i += 1; return b0; }
    if ((b0 & 0xE0) == 0xC0) {
        int c1 = cont(1);
        if (c1 >= 0) { i += 2; return ((b0 & 0x1F) << 6) | c1; }
    } else if ((b0 & 0xF0) == 0xE0) {
        int c1 = cont(1), c2 = cont(2);
        if (c1 >= 0 && c2 >= 0) { i += 3; return ((b0 & 0x0F) << 12) | (c1 << 6) | c2; }
    } else if ((b0 & 0xF8) == 0xF0) {
        int c1 = cont(1), c2 = cont(2), c3 = cont(3);
        if (c1 >= 0 && c2 >= 0 && c3 >= 0) {
            i += 4;
            return ((b0 & 0x07) << 18) | (c1 << 12) | (c2 << 6) | c3;
        }
    }
    i += 1;
    return 0xFFFD;
}

// A literal's text held as a structural type, so it can be a template
// argument of the _cp literal operator.
template <std::size_t N>
struct Utf8Literal {
    char text[N]{};
    consteval Utf8Literal(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
    }
};

template <std::size_t N>
struct Cp437Bytes {
    char bytes[N]{};
    std::size_t size = 0;
};

template <std::size_t N>
consteval Cp437Bytes<N> ConvertLiteral(const Utf8Literal<N>& lit) {
    Cp437Bytes<N> out{};
    std::size_t i = 0;
    const std::size_t n = N - 1;  // without the terminating NUL
    while (i < n) {
        char32_t code = DecodeUtf8(lit.text, n, i);
        auto byte = UnicodeToCp437(code);
        if (!byte) throw "character not in code page 437";  // compile error
        out.bytes[out.size++] = static_cast<char>(*byte);
    }
    return out;
}

template <Utf8Literal L>
inline constexpr auto kConverted = ConvertLiteral(L);
}  // namespace detail

// "Sent Resumè"_cp is the 11 code page 437 bytes of that text (è = 0x8A),
// converted at compile time.
template <detail::Utf8Literal L>
consteval std::string_view operator""_cp() {
    return std::string_view(detail::kConverted<L>.bytes, detail::kConverted<L>.size);
}

}  // namespace vocatrek
