#include "tests/support/ScreenText.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "text/Cp437.h"

namespace vocatrek::testing {

std::string RowText(const TextScreen& screen, int row, int first, int last) {
    std::string out;
    for (int c = first; c <= last; ++c) AppendUtf8(out, kCp437ToUnicode[screen.Char(row - 1, c - 1)]);
    return out;
}

std::string ScreenDump(const TextScreen& screen) {
    std::string out;
    for (int r = 1; r <= TextScreen::kRows; ++r) out += RowText(screen, r) + "\n";
    return out;
}

int AttrAt(const TextScreen& screen, int row, int col) { return screen.Attr(row - 1, col - 1); }

void FillScreen(TextScreen& screen, std::uint8_t ch, std::uint8_t attr) {
    for (int i = 0; i < TextScreen::kCells; ++i) {
        // Character and attribute bytes alternate: cell 80 occupies bytes 160 and 161.
        screen.bytes[2 * i] = ch;
        screen.bytes[2 * i + 1] = attr;
    }
}

void ExpectShown(const TextScreen& screen, std::span<const ShownText> texts) {
    for (const ShownText& t : texts) {
        // RowText counts glyphs, so measure the expectation the same way.
        const int glyphs = static_cast<int>(
            std::count_if(t.text.begin(), t.text.end(), [](char ch) { return (ch & 0xC0) != 0x80; }));
        // "Café" is 5 bytes but 4 glyphs, as the continuation byte is not counted; at column 10 it
        // ends in column 13.
        const int last = t.col + glyphs - 1;
        EXPECT_EQ(RowText(screen, t.row, t.col, last), t.text) << "row " << t.row << "\n" << ScreenDump(screen);
        EXPECT_EQ(AttrAt(screen, t.row, t.col), t.attr) << "row " << t.row << " col " << t.col;
        EXPECT_EQ(AttrAt(screen, t.row, last), t.attr) << "row " << t.row << " col " << last;
    }
}

}  // namespace vocatrek::testing
