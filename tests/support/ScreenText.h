#pragma once
// Reading the text screen in tests: rows as UTF-8, so expectations can be
// written with the glyphs a user sees; and filling it, to start from.

#include <cstdint>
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

}  // namespace vocatrek::testing
