#pragma once
// A record field as text of the command line (UTF-8) and back. Code page
// 437 bytes become their glyphs, except the three control bytes a
// spreadsheet or a mail merge reads as text layout (tab, line feed,
// carriage return), which stay themselves in the data formats.

#include <optional>
#include <string>
#include <string_view>

#include "store/JobShopRecord.h"

namespace vocatrek::cli {

// The field's bytes of the record, trailing blanks removed, as UTF-8.
std::string FieldToUtf8(const RecordBytes& record, Field field);
// Any code page 437 text, trailing blanks removed, as UTF-8.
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

// The text without its trailing blanks.
std::string_view TrimTrailingBlanks(std::string_view text);

}  // namespace vocatrek::cli
