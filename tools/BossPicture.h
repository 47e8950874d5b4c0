#pragma once
// The boss-key picture's text source and the screen-image file made from
// it. Used by mkboss; kept in a header so the conversion can be tested.
//
// Source layout: three sections, each opened by a line of its own name.
// Lines before the first section are comments.
//   [picture]  25 rows of at most 80 characters (UTF-8, each one a code
//              page 437 glyph); shorter rows are filled with spaces. Empty
//              lines after the 25th row are not rows.
//   [colours]  25 rows of legend letters, one per cell; a row shorter
//              than 80 repeats its last letter to the end of the row.
//   [legend]   one line per letter: the letter, a blank, the attribute
//              (decimal, or hexadecimal after 0x), then any description.
// Image layout: type byte FDh, segment B800h and offset 0 (both
// little-endian, where the cells lay in colour display memory), the data
// length 4000, then 2000 cells of (character, attribute).

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/Cp437.h"

namespace vocatrek::boss {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;
inline constexpr std::size_t kDataBytes = 2 * kRows * kCols;
inline constexpr std::uint8_t kImageType = 0xFD;
inline constexpr std::uint16_t kColourSegment = 0xB800;

using ScreenCells = std::array<std::uint8_t, kDataBytes>;

namespace detail {

inline std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The row as code page 437 bytes; nullopt (with error) for a character the
// code page lacks or a row wider than the screen.
inline std::optional<std::string> PictureRow(std::string_view utf8, int row, std::string& error) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::optional<char32_t> code = vocatrek::DecodeUtf8Strict(utf8, i);
        const auto byte = code ? UnicodeToCp437(*code) : std::nullopt;
        if (!byte) {
            error = "picture row " + std::to_string(row) + ": character not in code page 437";
            return std::nullopt;
        }
        out.push_back(static_cast<char>(*byte));
    }
    if (out.size() > static_cast<std::size_t>(kCols)) {
        error = "picture row " + std::to_string(row) + " is wider than 80 columns";
        return std::nullopt;
    }
    out.resize(kCols, ' ');
    return out;
}

inline std::optional<int> ParseAttribute(std::string_view text) {
    std::size_t end = text.find(' ');
    text = text.substr(0, end);
    if (text.empty()) return std::nullopt;
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    int value = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return std::nullopt;
        value = value * base + digit;
        if (value > 255) return std::nullopt;
    }
    return value;
}

}  // namespace detail

// The 4000 bytes of screen data; nullopt with a message naming the fault
// when the source is malformed.
inline std::optional<ScreenCells> ParsePicture(std::string_view source, std::string& error) {
    std::vector<std::string_view> picture, colours, legendLines;
    std::vector<std::string_view>* section = nullptr;
    for (std::string_view line : detail::SplitLines(source)) {
        if (line == "[picture]") section = &picture;
        else if (line == "[colours]") section = &colours;
        else if (line == "[legend]") section = &legendLines;
        else if (section != nullptr) section->push_back(line);
    }
    // Empty lines at the end of a section are not rows, except where a
    // picture needs them as its blank last rows.
    while (picture.size() > static_cast<std::size_t>(kRows) && picture.back().empty())
        picture.pop_back();
    while (!colours.empty() && colours.back().empty()) colours.pop_back();

    std::map<char, std::uint8_t> legend;
    for (std::string_view line : legendLines) {
        if (line.empty()) continue;
        const auto attr = line.size() >= 3 && line[1] == ' '
                              ? detail::ParseAttribute(line.substr(2))
                              : std::nullopt;
        if (!attr) {
            error = "legend line \"" + std::string(line) + "\" is not: letter, blank, attribute";
            return std::nullopt;
        }
        legend[line[0]] = static_cast<std::uint8_t>(*attr);
    }
    if (picture.size() != static_cast<std::size_t>(kRows)) {
        error = "the picture has " + std::to_string(picture.size()) + " rows, not 25";
        return std::nullopt;
    }
    if (colours.size() != static_cast<std::size_t>(kRows)) {
        error = "the colours have " + std::to_string(colours.size()) + " rows, not 25";
        return std::nullopt;
    }

    ScreenCells cells{};
    for (int r = 0; r < kRows; ++r) {
        const auto text = detail::PictureRow(picture[static_cast<std::size_t>(r)], r + 1, error);
        if (!text) return std::nullopt;
        const std::string_view letters = colours[static_cast<std::size_t>(r)];
        if (letters.empty() || letters.size() > static_cast<std::size_t>(kCols)) {
            error = "colour row " + std::to_string(r + 1) + " must have 1 to 80 letters";
            return std::nullopt;
        }
        for (int c = 0; c < kCols; ++c) {
            const char letter = static_cast<std::size_t>(c) < letters.size()
                                    ? letters[static_cast<std::size_t>(c)]
                                    : letters.back();
            const auto found = legend.find(letter);
            if (found == legend.end()) {
                error = "colour row " + std::to_string(r + 1) + ": letter '" +
                        std::string(1, letter) + "' is not in the legend";
                return std::nullopt;
            }
            const std::size_t at = static_cast<std::size_t>(2 * (r * kCols + c));
            cells[at] = static_cast<std::uint8_t>((*text)[static_cast<std::size_t>(c)]);
            cells[at + 1] = found->second;
        }
    }
    return cells;
}

// The whole screen-image file: header, then the cells.
inline std::vector<std::uint8_t> ScreenImageFile(const ScreenCells& cells) {
    constexpr std::size_t kHeaderBytes = 7;
    std::vector<std::uint8_t> file(kHeaderBytes + kDataBytes, 0);
    file[0] = kImageType;
    file[1] = static_cast<std::uint8_t>(kColourSegment & 0xFF);
    file[2] = static_cast<std::uint8_t>(kColourSegment >> 8);
    // bytes 3 and 4: offset 0
    file[5] = static_cast<std::uint8_t>(kDataBytes & 0xFF);
    file[6] = static_cast<std::uint8_t>(kDataBytes >> 8);
    std::copy(cells.begin(), cells.end(), file.begin() + kHeaderBytes);
    return file;
}

}  // namespace vocatrek::boss
