#include "app/widgets/EditLine.h"

#include <algorithm>

#include "app/widgets/ScreenColours.h"
#include "app/widgets/RecordForm.h"
#include "platform/KeyCodes.h"
#include "store/records/FieldRules.h"
#include "tui/drawing/Highlight.h"
#include "tui/drawing/ScreenWriting.h"
#include "tui/Services.h"

namespace vocatrek {

namespace {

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

// One field being edited: its cells on the screen and the text in them.
// Invariants: buffer holds exactly width characters; 1 <= position <=
// width (the buffer position under the cursor).
struct FieldEdit {
    Toolkit& tk;
    TextScreen& screen;
    int width;
    int row, startCol;  // 1-based, of the field's first cell
    int editAttr;
    std::string buffer;
    int position = 1;
    bool insert = false;
    bool replacePending = false;  // EditStart::TypingReplaces, until the first key

    void PlaceCursor() { screen.cursor.col = startCol - 1 + position - 1; }
    void Rewrite() { FastPrint(tk, row, startCol, buffer, editAttr); }
    void WriteAtCursor(char ch) {
        FastPrint(tk, row, startCol + position - 1, std::string(1, ch), editAttr);
    }

    void ToggleInsert() {
        insert = !insert;
        screen.cursor.start = insert ? kBlockStart : kUnderlineStart;
    }
    // The rest of the field moves one left; a blank comes in at the end.
    void DeleteAtCursor() {
        buffer = buffer.substr(0, position - 1) + buffer.substr(position) + ' ';
        Rewrite();
    }
    void ClearToEnd() {
        buffer = buffer.substr(0, position - 1) + std::string(width - position + 1, ' ');
        Rewrite();
    }
    // Blanks the character left of the cursor; nothing shifts.
    void Backspace() {
        if (position == 1) {
            tk.machine.Bell();
            return;
        }
        --position;
        buffer[position - 1] = ' ';
        WriteAtCursor(' ');
    }
    void Type(char ch) {
        if (!insert) {
            buffer[position - 1] = ch;
            WriteAtCursor(ch);
            // Typing past the last cell keeps overwriting it.
            if (position < width) ++position;
        } else if (position < width) {
            // The last character falls off the end.
            buffer = (buffer.substr(0, position - 1) + ch + buffer.substr(position - 1)).substr(0, width);
            Rewrite();
            ++position;
        } else {
            tk.machine.Bell();
        }
    }

    // Acts on one key; every other key (control characters, Home, End,
    // Tab, PgUp, PgDn, the function keys) is ignored, and so are Return,
    // Up, Down and Esc, which end the edit.
    void Act(int key) {
        if (replacePending) {
            replacePending = false;
            if (key >= 32 && key <= 255) {
                buffer.assign(static_cast<std::size_t>(width), ' ');
                Rewrite();
            }
        }
        if (key == kLeft) {
            if (position > 1) --position;
        } else if (key == kRight) {
            if (position < width) ++position;
        } else if (key == kIns) {
            ToggleInsert();
        } else if (key == kDel) {
            DeleteAtCursor();
        } else if (key == kCtrlEnd) {
            ClearToEnd();
        } else if (key == kBackspace) {
            Backspace();
        } else if (key >= 32 && key <= 255) {
            Type(static_cast<char>(key));
        }
        PlaceCursor();
    }
};

}  // namespace

std::string EditLine(Toolkit& tk, std::int16_t width, std::string_view text,
                     std::int16_t& fieldIndex, EditStart start, bool* leftWithEsc) {
    TextScreen& screen = tk.Screen();
    const int w = std::max<int>(width, 1);
    const int row = screen.cursor.row + 1;
    const int startCol = screen.cursor.col + 1;
    // On a monochrome screen the bar stands out in reverse video from the
    // field's own look, which its first cell holds until it is written.
    const int editAttr = HighlightAttr(screen, kEditingAttr, screen.Attr(row - 1, startCol - 1));
    FieldEdit field{tk, screen, w, row, startCol, editAttr,
                    std::string(text.substr(0, std::min<std::size_t>(text.size(), w)))};
    field.buffer.resize(w, ' ');
    field.replacePending = start == EditStart::TypingReplaces;

    field.Rewrite();
    field.PlaceCursor();
    screen.cursor.start = kUnderlineStart;
    screen.cursor.end = kCursorEnd;
    screen.cursor.visible = true;

    int key = 0;
    while (key != kReturn && key != kUp && key != kDown && key != kEsc) {
        key = ReadKey(tk);
        field.Act(key);
    }

    if (key == kUp)
        --fieldIndex;
    else
        ++fieldIndex;
    if (key == kEsc) field.buffer.assign(w, ' ');
    if (leftWithEsc != nullptr) *leftWithEsc = key == kEsc;

    screen.cursor.visible = false;
    screen.cursor.start = kUnderlineStart;
    screen.cursor.end = kCursorEnd;
    FastPrint(tk, row, startCol, field.buffer, kEditedAttr);
    return field.buffer;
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
