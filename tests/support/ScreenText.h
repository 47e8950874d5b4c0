#pragma once
// Reading the text screen in tests: rows as UTF-8, so expectations can be
// written with the glyphs a user sees.

#include <string>

#include "platform/TextScreen.h"

namespace vocatrek::testing {

// Row (1-based) columns first..last (1-based, inclusive) as UTF-8.
std::string RowText(const TextScreen& screen, int row, int first = 1, int last = 80);
// The whole screen, 25 lines joined by '\n' (for failure messages).
std::string ScreenDump(const TextScreen& screen);
// Attribute of the 1-based cell.
int AttrAt(const TextScreen& screen, int row, int col);

}  // namespace vocatrek::testing
