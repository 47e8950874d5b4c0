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

#include "text/Utf8.h"

namespace vocatrek {

// Byte value -> the glyph the text screen shows for it.
inline constexpr std::array<char32_t, 256> kCp437ToUnicode = {
#include "text/Cp437Table.inc"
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

// The whole text as UTF-8 (each byte as its glyph).
std::string Cp437ToUtf8(std::string_view cp437);

// Converts UTF-8 to code page 437; characters the code page lacks, and
// bytes that are not UTF-8, are dropped. Used for typed input and for
// text sources such as artwork.
std::string Utf8ToCp437(std::string_view utf8);

// Code page 437 text, trailing blanks removed, as UTF-8 for the data
// formats: every byte as its glyph but tab, line feed and carriage
// return, which a spreadsheet or a mail merge reads as layout and which
// stay themselves.
std::string Cp437TextToUtf8(std::string_view cp437);

// What keeps a UTF-8 text from being stored.
enum class Cp437Problem {
    None,
    NotUtf8,        // bytes that are not UTF-8 (overlong forms included)
    NotInCodePage,  // a character code page 437 does not have
    ControlByte,    // a character code page 437 has only as a control byte
};

// The code page 437 bytes of a UTF-8 text, or the first problem and the
// character it is about.
struct Cp437Conversion {
    std::string bytes;
    Cp437Problem problem = Cp437Problem::None;
    char32_t character = 0;
};

// How the characters of code page 437's control bytes (☺, ←, ⌂ ...) are
// taken: as those bytes (a search may look for what a file holds), or
// refused as the field editor refuses them (what is stored).
enum class ControlGlyphs { Taken, Refused };

Cp437Conversion Utf8ToCp437Strict(std::string_view utf8, ControlGlyphs controls = ControlGlyphs::Taken);
// The same appended to bytes (a string kept from call to call); the
// problem, and in character the character it is about.
Cp437Problem Utf8ToCp437Into(std::string_view utf8, std::string& bytes, char32_t& character, ControlGlyphs controls);

// The problem as the end of a sentence that begins "<what> holds ":
// `the character "€" (U+20AC), which code page 437 does not have`, or
// `a control character (U+001B), which no field holds`.
// Pre: conversion.problem is not None.
std::string DescribeProblem(const Cp437Conversion& conversion);

namespace detail {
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
        const std::optional<char32_t> code = DecodeUtf8Strict(std::string_view(lit.text, n), i);
        if (!code) throw "bytes that are not UTF-8";  // compile error
        auto byte = UnicodeToCp437(*code);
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
