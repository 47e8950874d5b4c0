#include "app/widgets/FindPrompt.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>

#include "app/widgets/ScreenColours.h"
#include "app/widgets/EditLine.h"
#include "platform/KeyCodes.h"
#include "tui/drawing/ScreenWriting.h"
#include "tui/Services.h"
#include "tui/controls/StatusMessage.h"

namespace vocatrek {

namespace {

constexpr int kPromptRow = 25;
constexpr std::string_view kFindQuestion = "Find: ";

// Row 25 and the text cursor, put back as they were when it goes (left
// by an exception, it leaves them, as the guards of windows do).
class SavedStatusRow {
public:
    explicit SavedStatusRow(TextScreen& screen)
        : screen_(screen), cursor_(screen.cursor),
          row_(screen.bytes.begin() + TextScreen::Offset(kPromptRow - 1, 0)) {
        std::copy_n(row_, saved_.size(), saved_.begin());
    }
    ~SavedStatusRow() {
        if (std::uncaught_exceptions() > exceptions_) return;
        std::copy(saved_.begin(), saved_.end(), row_);
        screen_.cursor = cursor_;
    }
    SavedStatusRow(const SavedStatusRow&) = delete;
    SavedStatusRow& operator=(const SavedStatusRow&) = delete;

private:
    TextScreen& screen_;
    TextCursor cursor_;
    decltype(TextScreen::bytes)::iterator row_;
    std::array<std::uint8_t, 2 * TextScreen::kCols> saved_{};
    int exceptions_ = std::uncaught_exceptions();
};

}  // namespace

std::string AskOnStatusRow(Toolkit& tk, const RowPrompt& prompt) {
    TextScreen& screen = tk.Screen();
    HideMouse(tk);
    std::string text;
    {
        const SavedStatusRow saved(screen);
        FastPrint(tk, kPromptRow, 1, std::string(TextScreen::kCols, ' '), kPromptRowAttr);
        FastPrint(tk, kPromptRow, 1, prompt.question, kPromptRowAttr);
        const int fieldCol = static_cast<int>(prompt.question.size()) + 1;

        text = prompt.offered;
        EditStart start = prompt.offered.empty() ? EditStart::AsIs : EditStart::TypingReplaces;
        // EditLine lowers the field number for Up and raises it for every
        // key that leaves forwards. There is one field, so Up edits it again.
        std::int16_t field = 0;
        while (field < 1) {
            field = 1;
            screen.cursor.row = kPromptRow - 1;
            screen.cursor.col = fieldCol - 1;
            text = EditLine(tk, static_cast<std::int16_t>(prompt.width), text, field, start);
            start = EditStart::AsIs;
        }
    }
    // Esc blanks the field, so a text left with Esc is empty too.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string AskFindText(Toolkit& tk) { return AskOnStatusRow(tk, {.question = kFindQuestion}); }

void SayNotFound(Toolkit& tk, const std::string& text) { StatusMessage(tk, "Not found: " + text); }

bool AskYesNo(Toolkit& tk, std::string_view question) {
    HideMouse(tk);
    StatusRowNotice row(tk);
    row.ShowWide(question);
    tk.machine.Bell();
    for (;;) {
        const KeyCode key = tk.machine.ReadKey();
        const char ch = static_cast<char>(CharacterOf(key));
        if (ch == 'y' || ch == 'Y') return true;
        if (ch == 'n' || ch == 'N' || TypesCharacterOf(key, kKeyEsc)) return false;
    }
}

}  // namespace vocatrek
