#include "tui/StatusMessage.h"

#include <array>
#include <cstdint>

#include "platform/Cp437.h"
#include "platform/KeyCodes.h"
#include "tui/ScreenCells.h"
#include "tui/Toolkit.h"

namespace vocatrek {

namespace {

constexpr int kStatusRow = TextScreen::kRows - 1;  // 0-based: row 25
constexpr int kTextCol = 5;                         // 0-based: column 6
constexpr std::size_t kMaxText = 50;
constexpr int kPromptCol = 64;                      // 0-based: column 65
constexpr int kColourAttr = 94;                     // yellow on magenta
constexpr int kMonochromeAttr = 112;
// Added to the attribute, this sets its top bit: 94 becomes 222, which still fits in a byte.
constexpr int kBlink = 128;
constexpr std::string_view kPrompt = "Press a key"_cp;

// Does not shorten the text; callers cut it to fit the row first.
void Print(TextScreen& screen, int col, std::string_view text, int attr) {
    for (char ch : text) PutCell(screen, kStatusRow, col++, static_cast<std::uint8_t>(ch), attr);
}

}  // namespace

int StatusMessage(Toolkit& tk, std::string_view text) {
    TextScreen& screen = tk.Screen();
    const int attr = screen.mode == TextScreen::kMonochromeMode ? kMonochromeAttr : kColourAttr;

    const TextCursor savedCursor = screen.cursor;
    screen.cursor.visible = false;
    std::array<std::uint8_t, 2 * TextScreen::kCols> savedRow{};
    const auto rowStart = screen.bytes.begin() + TextScreen::Offset(kStatusRow, 0);
    std::copy(rowStart, rowStart + savedRow.size(), savedRow.begin());

    ClearRect(screen, kStatusRow, 0, kStatusRow, TextScreen::kCols - 1, attr);
    Print(screen, kTextCol, text.substr(0, std::min(text.size(), kMaxText)), attr);
    Print(screen, kPromptCol, kPrompt, attr + kBlink);
    tk.machine.Bell();

    const KeyCode key = tk.machine.ReadKey();

    std::copy(savedRow.begin(), savedRow.end(), rowStart);
    screen.cursor = savedCursor;
    return CharacterOf(key);
}

}  // namespace vocatrek
