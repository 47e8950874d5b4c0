#include "tui/WindowStack.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/Cp437.h"
#include "tui/ScreenCells.h"
#include "tui/Toolkit.h"

namespace vocatrek {

namespace {

constexpr int kEntryHeaderBytes = 6;
// Windows end above row 24 and left of column 79 (0-based 23 and 78):
// the two last rows and columns are left for shadows and the status line.
constexpr int kWindowRowLimit = 23;
constexpr int kWindowColLimit = 78;
constexpr int kShadowAttr = 7;
constexpr int kExplodeStepMs = 4;

// Border styles 1..8: top-left, top-right, bottom-left, bottom-right,
// vertical, horizontal.
constexpr std::array<std::string_view, 9> kBorders = {
    std::string_view{},
    "┌┐└┘│─"_cp,
    "╔╗╚╝║═"_cp,
    "╒╕╘╛│═"_cp,
    "╓╖╙╜║─"_cp,
    "╤╤╘╛│═"_cp,
    "╦╦╚╝║═"_cp,
    "┬┬└┘│─"_cp,
    "╥╥╙╜║─"_cp,
};

std::uint8_t Code(std::string_view border, int part) {
    return static_cast<std::uint8_t>(border[static_cast<std::size_t>(part)]);
}

void DrawBorder(TextScreen& screen, int top, int left, int bottom, int right, int attr,
                std::string_view border) {
    PutCell(screen, top, left, Code(border, 0), attr);
    PutCell(screen, top, right, Code(border, 1), attr);
    PutCell(screen, bottom, left, Code(border, 2), attr);
    PutCell(screen, bottom, right, Code(border, 3), attr);
    for (int r = top + 1; r < bottom; ++r) {
        PutCell(screen, r, left, Code(border, 4), attr);
        PutCell(screen, r, right, Code(border, 4), attr);
    }
    for (int c = left + 1; c < right; ++c) {
        PutCell(screen, top, c, Code(border, 5), attr);
        PutCell(screen, bottom, c, Code(border, 5), attr);
    }
}

// Grows a blank rectangle from the centre of the window to its edges.
void Explode(Toolkit& tk, int top, int left, int bottom, int right, int attr) {
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    const int a = width / 2 - 2;
    const int b = height / 2 - 1;
    int r1 = top + b, r2 = bottom - b, c1 = left + a, c2 = right - a;
    for (;;) {
        ClearRect(tk.Screen(), r1, c1, r2, c2, attr);
        bool grew = false;
        if (r1 - 1 > top && r2 + 1 < bottom) {
            --r1;
            ++r2;
            grew = true;
        }
        if (c1 - 3 > left && c2 + 3 < right) {
            c1 -= 3;
            c2 += 3;
            grew = true;
        }
        if (!grew) return;
        tk.machine.Present();
        tk.machine.Pause(kExplodeStepMs);
    }
}

void PutWord(std::uint8_t* at, int value) {
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

int GetWord(const std::uint8_t* at) { return at[0] | at[1] << 8; }

}  // namespace

void OpenWindow(Toolkit& tk, int row, int col, int height, int width, int attr, int border,
                int shadow, int explode) {
    // Row and column 0 would put the window or its shadow off the screen.
    if (row < 1 || row > TextScreen::kRows || col < 1 || col > TextScreen::kCols) return;
    const int top = row - 1;
    // A window at column 1 moves to column 2 so a left shadow stays on screen.
    const int left = col - 1 == 0 ? 1 : col - 1;
    height &= 0xFF;
    width &= 0xFF;
    if (height <= 2) height = 3;
    if (width <= 2) width = 3;
    if (top + height > kWindowRowLimit || left + width > kWindowColLimit) return;
    if (border < 0 || border > 8) border = 1;
    if (shadow < 0 || shadow > 2) shadow = 0;
    const bool animate = explode == 1;

    const int bottom = top + height - 1;
    const int right = left + width - 1;
    int saveLeft = left, saveWidth = width, saveHeight = height;
    if (shadow != 0) {
        ++saveHeight;
        ++saveWidth;
        if (shadow == 1) --saveLeft;
    }

    WindowStack& stack = tk.windows;
    const int entryBytes = kEntryHeaderBytes + 2 * saveWidth * saveHeight;
    if (stack.usedBytes + entryBytes >= WindowStack::kAreaBytes) return;

    TextScreen& screen = tk.Screen();
    std::uint8_t* entry = stack.area.data() + stack.usedBytes;
    PutWord(entry, entryBytes);
    PutWord(entry + 2, TextScreen::Offset(top, saveLeft));
    entry[4] = static_cast<std::uint8_t>(saveWidth);
    entry[5] = static_cast<std::uint8_t>(saveHeight);
    std::uint8_t* cell = entry + kEntryHeaderBytes;
    for (int r = top; r < top + saveHeight; ++r) {
        for (int c = saveLeft; c < saveLeft + saveWidth; ++c) {
            *cell++ = screen.Char(r, c);
            *cell++ = screen.Attr(r, c);
        }
    }
    stack.usedBytes += entryBytes;
    ++stack.count;

    if (animate && width >= 6 && height >= 4) Explode(tk, top, left, bottom, right, attr);
    ClearRect(screen, top, left, bottom, right, attr);
    if (border != 0) DrawBorder(screen, top, left, bottom, right, attr, kBorders[border]);

    if (shadow == 1) {
        for (int r = top + 1; r <= bottom + 1; ++r) PutCell(screen, r, left - 1, ' ', kShadowAttr);
        for (int c = left - 1; c < left - 1 + width; ++c)
            PutCell(screen, bottom + 1, c, ' ', kShadowAttr);
    } else if (shadow == 2) {
        for (int r = top + 1; r <= bottom + 1; ++r)
            PutCell(screen, r, right + 1, ' ', kShadowAttr);
        for (int c = left + 1; c <= right + 1; ++c)
            PutCell(screen, bottom + 1, c, ' ', kShadowAttr);
    }
}

void OpenWindow(Toolkit& tk, const WindowSpec& w) {
    constexpr int kAnimated = 1, kStill = 0;
    OpenWindow(tk, w.top, w.left, w.Height(), w.Width(), w.attr, w.border,
               static_cast<int>(w.shadow), w.explode ? kAnimated : kStill);
}

void CloseWindow(Toolkit& tk) {
    WindowStack& stack = tk.windows;
    if (stack.count == 0) return;
    // Entries carry only their own length, so the last one is found by
    // walking from the first.
    int start = 0;
    for (;;) {
        const int length = GetWord(stack.area.data() + start);
        if (length <= 0 || start + length >= stack.usedBytes) break;
        start += length;
    }
    std::uint8_t* entry = stack.area.data() + start;
    const int length = GetWord(entry);
    const int offset = GetWord(entry + 2);
    const int width = entry[4];
    const int height = entry[5];
    const int top = offset / 2 / TextScreen::kCols;
    const int left = offset / 2 % TextScreen::kCols;
    const std::uint8_t* cell = entry + kEntryHeaderBytes;
    TextScreen& screen = tk.Screen();
    for (int r = top; r < top + height; ++r) {
        for (int c = left; c < left + width; ++c) {
            PutCell(screen, r, c, cell[0], cell[1]);
            cell += 2;
        }
    }
    std::fill(entry, entry + length, std::uint8_t{0});
    stack.usedBytes = start;
    --stack.count;
}

}  // namespace vocatrek
