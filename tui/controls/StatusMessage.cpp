#include "tui/controls/StatusMessage.h"

#include <algorithm>

#include "tui/drawing/Colours.h"
#include "text/Cp437.h"
#include "platform/KeyCodes.h"
#include "tui/drawing/ScreenCells.h"
#include "tui/Toolkit.h"

namespace vocatrek {

namespace {

constexpr int kStatusRow = TextScreen::kRows - 1;  // 0-based: row 25
constexpr int kTextCol = 5;                         // 0-based: column 6
constexpr std::size_t kMaxText = 50;
constexpr int kPromptCol = 64;                      // 0-based: column 65
constexpr int kNoteCol = 1;                         // 0-based: column 2
constexpr std::size_t kMaxNote = TextScreen::kCols - 2;
constexpr int kColourAttr = kYellowOnMagenta;
constexpr int kMonochromeAttr = kBlackOnLightGrey;
constexpr std::string_view kPrompt = "Press a key"_cp;

using StatusRow = std::array<std::uint8_t, 2 * TextScreen::kCols>;

void Print(TextScreen& screen, int col, std::string_view text, int attr) {
    for (char ch : text) PutCell(screen, kStatusRow, col++, static_cast<std::uint8_t>(ch), attr);
}

int StatusAttr(const TextScreen& screen) {
    return screen.mode == TextScreen::kMonochromeMode ? kMonochromeAttr : kColourAttr;
}

auto RowStart(TextScreen& screen) { return screen.bytes.begin() + TextScreen::Offset(kStatusRow, 0); }

StatusRow SaveRow(TextScreen& screen) {
    StatusRow row{};
    std::copy_n(RowStart(screen), row.size(), row.begin());
    return row;
}

void PutRow(TextScreen& screen, const StatusRow& row) { std::copy(row.begin(), row.end(), RowStart(screen)); }

// Row 25 in the status colours, with text from col.
void DrawStatusRow(TextScreen& screen, int col, std::string_view text) {
    const int attr = StatusAttr(screen);
    ClearRect(screen, kStatusRow, 0, kStatusRow, TextScreen::kCols - 1, attr);
    Print(screen, col, text, attr);
}

}  // namespace

int StatusMessage(Toolkit& tk, std::string_view text) {
    ClearStatusNote(tk);
    TextScreen& screen = tk.Screen();
    const TextCursor savedCursor = screen.cursor;
    const ScreenFocus savedFocus = screen.focus;
    screen.cursor.visible = false;
    const StatusRow savedRow = SaveRow(screen);

    DrawStatusRow(screen, kTextCol, text.substr(0, std::min(text.size(), kMaxText)));
    screen.focus = {kStatusRow, kTextCol};
    Print(screen, kPromptCol, kPrompt, StatusAttr(screen) + kBlink);
    tk.machine.Bell();

    const KeyCode key = tk.machine.ReadKey();

    PutRow(screen, savedRow);
    screen.cursor = savedCursor;
    screen.focus = savedFocus;
    return CharacterOf(key);
}

void StatusRowNotice::Show(std::string_view text) { Draw(kTextCol, text.substr(0, std::min(text.size(), kMaxText))); }

void StatusRowNotice::ShowWide(std::string_view text) {
    Draw(kNoteCol, text.substr(0, std::min(text.size(), kMaxNote)));
}

void StatusRowNotice::Draw(int col, std::string_view text) {
    TextScreen& screen = tk_.Screen();
    if (!shown_) {
        ClearStatusNote(tk_);
        under_ = SaveRow(screen);
        focusUnder_ = screen.focus;
        shown_ = true;
    }
    DrawStatusRow(screen, col, text);
    screen.focus = {kStatusRow, col};
}

void StatusRowNotice::Close() {
    if (!shown_) return;
    shown_ = false;
    PutRow(tk_.Screen(), under_);
    tk_.Screen().focus = focusUnder_;
}

void ShowStatusNote(Toolkit& tk, std::string_view text) {
    ClearStatusNote(tk);
    TextScreen& screen = tk.Screen();
    StatusNote& note = tk.note;
    note.under = SaveRow(screen);
    DrawStatusRow(screen, kNoteCol, text.substr(0, std::min(text.size(), kMaxNote)));
    note.cells = SaveRow(screen);
    note.shown = true;
    tk.machine.OnNextInput([&tk] { ClearStatusNote(tk); });
}

void ClearStatusNote(Toolkit& tk) {
    StatusNote& note = tk.note;
    if (!note.shown) return;
    note.shown = false;
    tk.machine.OnNextInput({});
    TextScreen& screen = tk.Screen();
    if (SaveRow(screen) == note.cells) PutRow(screen, note.under);
}

}  // namespace vocatrek
