#include "tui/drawing/WindowStack.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "tui/drawing/Colours.h"
#include "text/Cp437.h"
#include "tui/drawing/ScreenCells.h"
#include "tui/Toolkit.h"

namespace vocatrek {

namespace {

constexpr int kEntryHeaderBytes = 6;
// Windows end above row 24 and left of column 79 (0-based 23 and 78):
// the two last rows and columns are left for shadows and the status line.
constexpr int kWindowRowLimit = 23;
constexpr int kWindowColLimit = 78;
constexpr int kShadowAttr = kLightGreyOnBlack;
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

namespace {

// Where a window stands once its arguments are taken as the system takes
// them, 0-based; the saved rectangle adds the shadow's row and column.
struct WindowPlace {
    int top, left, bottom, right, height, width;
    int saveLeft, saveWidth, saveHeight;
    int border, shadow;
};

std::optional<WindowPlace> PlaceWindow(const WindowSpec& w) {
    // Row and column 0 would put the window or its shadow off the screen.
    if (w.top < 1 || w.top > TextScreen::kRows || w.left < 1 || w.left > TextScreen::kCols)
        return std::nullopt;
    WindowPlace p{};
    p.top = w.top - 1;
    // A window at column 1 moves to column 2 so a left shadow stays on screen.
    p.left = w.left - 1 == 0 ? 1 : w.left - 1;
    // Sizes are bytes: a negative one is a large one.
    p.height = w.Height() & 0xFF;
    p.width = w.Width() & 0xFF;
    if (p.height <= 2) p.height = 3;
    if (p.width <= 2) p.width = 3;
    if (p.top + p.height > kWindowRowLimit || p.left + p.width > kWindowColLimit)
        return std::nullopt;
    p.border = w.border < 0 || w.border > 8 ? 1 : w.border;
    const int shadow = static_cast<int>(w.shadow);
    p.shadow = shadow < 0 || shadow > 2 ? 0 : shadow;
    p.bottom = p.top + p.height - 1;
    p.right = p.left + p.width - 1;
    p.saveLeft = p.left;
    p.saveWidth = p.width;
    p.saveHeight = p.height;
    if (p.shadow != 0) {
        ++p.saveHeight;
        ++p.saveWidth;
        if (p.shadow == 1) --p.saveLeft;
    }
    return p;
}

// Saves the cells under the window and its shadow as a new entry; false
// when the entry would fill the area.
bool PushEntry(Toolkit& tk, const WindowPlace& p) {
    WindowStack& stack = tk.windows;
    const int entryBytes = kEntryHeaderBytes + 2 * p.saveWidth * p.saveHeight;
    if (stack.usedBytes + entryBytes >= WindowStack::kAreaBytes) return false;
    const TextScreen& screen = tk.Screen();
    std::uint8_t* entry = stack.area.data() + stack.usedBytes;
    PutWord(entry, entryBytes);
    PutWord(entry + 2, TextScreen::Offset(p.top, p.saveLeft));
    entry[4] = static_cast<std::uint8_t>(p.saveWidth);
    entry[5] = static_cast<std::uint8_t>(p.saveHeight);
    std::uint8_t* cell = entry + kEntryHeaderBytes;
    for (int r = p.top; r < p.top + p.saveHeight; ++r) {
        for (int c = p.saveLeft; c < p.saveLeft + p.saveWidth; ++c) {
            *cell++ = screen.Char(r, c);
            *cell++ = screen.Attr(r, c);
        }
    }
    stack.usedBytes += entryBytes;
    ++stack.count;
    stack.focusUnder.push_back(screen.focus);
    return true;
}

void DrawShadow(TextScreen& screen, const WindowPlace& p) {
    if (p.shadow == 1) {
        for (int r = p.top + 1; r <= p.bottom + 1; ++r)
            PutCell(screen, r, p.left - 1, ' ', kShadowAttr);
        for (int c = p.left - 1; c < p.left - 1 + p.width; ++c)
            PutCell(screen, p.bottom + 1, c, ' ', kShadowAttr);
    } else if (p.shadow == 2) {
        for (int r = p.top + 1; r <= p.bottom + 1; ++r)
            PutCell(screen, r, p.right + 1, ' ', kShadowAttr);
        for (int c = p.left + 1; c <= p.right + 1; ++c)
            PutCell(screen, p.bottom + 1, c, ' ', kShadowAttr);
    }
}

}  // namespace

bool OpenWindow(Toolkit& tk, const WindowSpec& window) {
    const std::optional<WindowPlace> place = PlaceWindow(window);
    if (!place || !PushEntry(tk, *place)) return false;
    const WindowPlace& p = *place;
    TextScreen& screen = tk.Screen();
    if (window.explode && p.width >= 6 && p.height >= 4)
        Explode(tk, p.top, p.left, p.bottom, p.right, window.attr);
    ClearRect(screen, p.top, p.left, p.bottom, p.right, window.attr);
    if (p.border != 0) DrawBorder(screen, p.top, p.left, p.bottom, p.right, window.attr, kBorders[p.border]);
    DrawShadow(screen, p);
    return true;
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
    if (!stack.focusUnder.empty()) {
        screen.focus = stack.focusUnder.back();
        stack.focusUnder.pop_back();
    }
}

}  // namespace vocatrek
