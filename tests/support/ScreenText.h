#pragma once
// Reading the text screen in tests: rows as UTF-8, so expectations can be
// written with the glyphs a user sees; and filling it, to start from.

#include <cstdint>
#include <span>
#include <string>

#include "platform/TextScreen.h"

namespace vocatrek::testing {

// Row (1-based) columns first..last (1-based, inclusive) as UTF-8.
std::string RowText(const TextScreen& screen, int row, int first = 1, int last = 80);
// The whole screen, 25 lines joined by '\n' (for failure messages).
std::string ScreenDump(const TextScreen& screen);
// Attribute of the 1-based cell.
int AttrAt(const TextScreen& screen, int row, int col);
// Every cell the character ch (code page 437) in attribute attr.
void FillScreen(TextScreen& screen, std::uint8_t ch, std::uint8_t attr);

// A text expected at a place (1-based), UTF-8, in one attribute.
struct ShownText {
    int row, col;
    std::string text;
    int attr;
};
// Expects each text at its place, with its first and last cells in its
// attribute; a failure names the row and dumps the screen.
void ExpectShown(const TextScreen& screen, std::span<const ShownText> texts);

}  // namespace vocatrek::testing
