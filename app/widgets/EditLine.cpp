#include "app/widgets/EditLine.h"

#include <algorithm>

#include "app/widgets/RecordForm.h"
#include "platform/KeyCodes.h"
#include "store/FieldRules.h"
#include "tui/Highlight.h"
#include "tui/ScreenWriting.h"
#include "tui/Services.h"

namespace vocatrek {

namespace {

constexpr int kEditAttr = 0x0E;  // yellow on black: the field being edited
constexpr int kLeftAttr = 0x07;  // light grey on black: written when it is left

// Cursor shapes as scan lines: an underline in overwrite mode, a tall
// block in insert mode.
constexpr std::uint8_t kUnderlineStart = 6, kBlockStart = 1, kCursorEnd = 7;

constexpr int kReturn = KeyAsRead(kKeyReturn);
constexpr int kEsc = KeyAsRead(kKeyEsc);
constexpr int kBackspace = KeyAsRead(kKeyBackspace);
constexpr int kUp = KeyAsRead(kKeyUp);
constexpr int kDown = KeyAsRead(kKeyDown);
constexpr int kLeft = KeyAsRead(kKeyLeft);
constexpr int kRight = KeyAsRead(kKeyRight);
constexpr int kIns = KeyAsRead(kKeyIns);
constexpr int kDel = KeyAsRead(kKeyDel);
constexpr int kCtrlEnd = KeyAsRead(kKeyCtrlEnd);

}  // namespace

std::string EditLine(Toolkit& tk, std::int16_t width, std::string_view text,
                     std::int16_t& fieldIndex) {
    TextScreen& screen = tk.Screen();
    const int w = std::max<int>(width, 1);
    std::string buffer(text.substr(0, std::min<std::size_t>(text.size(), w)));
    buffer.resize(w, ' ');

    int position = 1;  // 1..w, the buffer position under the cursor
    bool insert = false;
    bool escaped = false;
    int key = 0;

    const int row = screen.cursor.row + 1;
    const int startCol = screen.cursor.col + 1;
    // On a monochrome screen the bar stands out in reverse video from the
    // field's own look, which its first cell holds until it is written.
    const int editAttr = HighlightAttr(screen, kEditAttr, screen.Attr(row - 1, startCol - 1));
    auto placeCursor = [&] { screen.cursor.col = startCol - 1 + position - 1; };
    auto rewrite = [&] { FastPrint(tk, row, startCol, buffer, editAttr); };

    rewrite();
    placeCursor();
    screen.cursor.start = kUnderlineStart;
    screen.cursor.end = kCursorEnd;
    screen.cursor.visible = true;

    while (key != kReturn && key != kUp && key != kDown) {
        key = ReadKey(tk);
        if (key == kLeft) {
            if (position > 1) --position;
        } else if (key == kRight) {
            if (position < w) ++position;
        } else if (key == kIns) {
            insert = !insert;
            screen.cursor.start = insert ? kBlockStart : kUnderlineStart;
        } else if (key == kDel) {
            buffer = buffer.substr(0, position - 1) + buffer.substr(position) + ' ';
            rewrite();
        } else if (key == kCtrlEnd) {
            buffer = buffer.substr(0, position - 1) + std::string(w - position + 1, ' ');
            rewrite();
        } else if (key == kBackspace) {
            // Blanks the character left of the cursor; nothing shifts.
            if (position > 1) {
                --position;
                buffer[position - 1] = ' ';
                FastPrint(tk, row, startCol + position - 1, " ", editAttr);
            } else {
                tk.machine.Bell();
            }
        } else if (key == kEsc) {
            escaped = true;
            key = kReturn;
        } else if (key >= 32 && key <= 255) {
            const char ch = static_cast<char>(key);
            if (!insert) {
                buffer[position - 1] = ch;
                FastPrint(tk, row, startCol + position - 1, std::string(1, ch), editAttr);
                // Typing past the last cell keeps overwriting it.
                if (position < w) ++position;
            } else if (position < w) {
                // The last character falls off the end.
                buffer = (buffer.substr(0, position - 1) + ch + buffer.substr(position - 1))
                             .substr(0, w);
                rewrite();
                ++position;
            } else {
                tk.machine.Bell();
            }
        }
        // Every other key (control characters, Home, End, Tab, PgUp, PgDn,
        // the function keys) is ignored; so are Return, Up and Down here,
        // which end the loop.
        placeCursor();
    }

    if (key == kUp)
        --fieldIndex;
    else
        ++fieldIndex;
    if (escaped) buffer.assign(w, ' ');

    screen.cursor.visible = false;
    screen.cursor.start = kUnderlineStart;
    screen.cursor.end = kCursorEnd;
    FastPrint(tk, row, startCol, buffer, kLeftAttr);
    return buffer;
}

void EditFields(ProgramState& ps) {
    TextScreen& screen = ps.tk.Screen();
    std::int16_t fieldIndex = 1;
    for (;;) {
        if (fieldIndex < 1) fieldIndex = 1;
        if (fieldIndex > static_cast<int>(kFormFields.size())) return;
        const FormField& f = kFormFields[fieldIndex - 1];
        const auto width = static_cast<std::int16_t>(Spec(f.field).width);

        screen.cursor.row = f.row - 1;
        screen.cursor.col = f.col - 1;
        std::string value = EditLine(ps.tk, width, ps.record[f.field], fieldIndex);

        ApplyFieldRule(f.field, value);
        ps.record[f.field] = value;
        FastPrint(ps.tk, f.row, f.col, value, f.attr);
    }
}

}  // namespace vocatrek
