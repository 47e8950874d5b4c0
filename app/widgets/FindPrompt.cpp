#include "app/widgets/FindPrompt.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "app/widgets/EditLine.h"
#include "tui/ScreenWriting.h"
#include "tui/Services.h"
#include "tui/StatusMessage.h"

namespace vocatrek {

namespace {

constexpr int kPromptRow = 25;
constexpr int kPromptAttr = 0x70;  // black on light grey, the whole row
constexpr std::string_view kPromptText = "Find: ";
constexpr int kFieldCol = static_cast<int>(kPromptText.size()) + 1;

}  // namespace

std::string AskFindText(Toolkit& tk) {
    TextScreen& screen = tk.Screen();
    HideMouse(tk);
    const TextCursor savedCursor = screen.cursor;
    std::array<std::uint8_t, 2 * TextScreen::kCols> savedRow{};
    const auto rowStart = screen.bytes.begin() + TextScreen::Offset(kPromptRow - 1, 0);
    std::copy_n(rowStart, savedRow.size(), savedRow.begin());

    FastPrint(tk, kPromptRow, 1, std::string(TextScreen::kCols, ' '), kPromptAttr);
    FastPrint(tk, kPromptRow, 1, kPromptText, kPromptAttr);

    std::string text;
    // EditLine lowers the field number for Up and raises it for every
    // key that leaves forwards. There is one field, so Up edits it again.
    std::int16_t field = 0;
    while (field < 1) {
        field = 1;
        screen.cursor.row = kPromptRow - 1;
        screen.cursor.col = kFieldCol - 1;
        text = EditLine(tk, kFindWidth, text, field);
    }
    std::copy(savedRow.begin(), savedRow.end(), rowStart);
    screen.cursor = savedCursor;
    // Esc blanks the field, so a text left with Esc is empty too.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

void SayNotFound(Toolkit& tk, const std::string& text) { StatusMessage(tk, "Not found: " + text); }

}  // namespace vocatrek
