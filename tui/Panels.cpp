#include "tui/Panels.h"

#include <algorithm>
#include <array>

#include "platform/Cp437.h"
#include "tui/ScreenCells.h"
#include "tui/Services.h"
#include "tui/Toolkit.h"

namespace vocatrek {

namespace {

constexpr int kPanelCount = 32;
constexpr int kMaxPanelRow = 43;
constexpr int kMaxTitle = 40;

// Codes in FramePart order; an empty text gives all NUL codes.
constexpr FrameCodes Codes(std::string_view text) {
    FrameCodes codes{};
    for (std::size_t i = 0; i < text.size() && i < codes.size(); ++i)
        codes[i] = static_cast<std::uint8_t>(text[i]);
    return codes;
}

// Frame types 0..8. Type 0 draws no frame; its codes are only used as the
// title delimiters of a frameless panel (NUL, shown blank). Type 8 is a
// frame of NUL characters.
constexpr std::array<FrameCodes, 9> kFrames = {
    Codes(""),
    Codes("┌┐─└┘─│┤├"_cp),
    Codes("╔╗═╚╝═║╡╞"_cp),
    Codes("░░░░░░░░░"_cp),
    Codes("▒▒▒▒▒▒▒▒▒"_cp),
    Codes("▓▓▓▓▓▓▓▓▓"_cp),
    Codes("█████████"_cp),
    Codes("■■═■■═║╡╞"_cp),
    Codes(""),
};

// The range test comes before the indexing, so a bad number gives nullptr just as a closed panel
// does and callers need a single check.
Panel* OpenPanelRecord(Toolkit& tk, int number) {
    if (number < 1 || number > kPanelCount) return nullptr;
    Panel& panel = tk.panels.panels[number];
    return panel.openMark != 0 ? &panel : nullptr;
}

void NewLine(TextScreen& screen, Panel& panel, int attr) {
    panel.cursorCol = 0;
    ++panel.cursorRow;
    if (panel.cursorRow >= panel.innerHeight) {
        // The cursor stays on the last row and the contents move up instead; the max keeps it at 0
        // when there are no inner rows.
        panel.cursorRow = std::max(panel.innerHeight - 1, 0);
        ScrollRectUp(screen, panel.innerTop, panel.innerLeft, panel.innerBottom, panel.innerRight,
                     attr);
    }
}

void WriteCharacter(TextScreen& screen, Panel& panel, std::uint8_t character, int attr,
                    int scrollAttr) {
    // The cursor can stand just past the last column, through noWrap or SetPanelCursor; characters
    // are dropped there until it is moved.
    if (panel.cursorCol >= panel.innerWidth) return;
    PutCell(screen, panel.innerTop + panel.cursorRow, panel.innerLeft + panel.cursorCol,
            character, attr);
    ++panel.cursorCol;
    // Wrapping happens as soon as the last column is filled, not before the next character: with
    // innerWidth 10, a write at column 9 leaves the cursor at column 0 of the next row, and on the
    // bottom row it scrolls the panel at once.
    if (panel.cursorCol == panel.innerWidth && !panel.noWrap) NewLine(screen, panel, scrollAttr);
}

}  // namespace

const FrameCodes& PanelFrameCodes(int frame) {
    return kFrames[static_cast<std::size_t>(std::clamp(frame, 0, kMaxFrameType))];
}

bool PanelIsOpen(const Toolkit& tk, int number) {
    return number >= 1 && number <= kPanelCount && tk.panels.panels[number].openMark != 0;
}

void OpenPanel(Toolkit& tk, int left, int top, int right, int bottom, int frame, int attr,
               std::string_view title, std::span<std::uint16_t> saveBuffer,
               std::int16_t& number) {
    HideMouse(tk);
    const bool rectangleOk = top >= 1 && top <= kMaxPanelRow && bottom >= 1 &&
                             bottom <= kMaxPanelRow && left >= 1 && left <= TextScreen::kCols &&
                             right >= 1 && right <= TextScreen::kCols && top <= bottom &&
                             left <= right;
    if (!rectangleOk || frame < 0 || frame > 8 || number < 1 || number > kPanelCount ||
        tk.panels.panels[number].openMark != 0) {
        number = -1;
        return;
    }
    const int outerWidth = right - left + 1;
    const int outerHeight = bottom - top + 1;
    if (saveBuffer.size() < static_cast<std::size_t>(outerWidth * outerHeight)) {
        number = -1;
        return;
    }
    title = title.substr(0, std::min<std::size_t>(title.size(), kMaxTitle));

    TextScreen& screen = tk.Screen();
    const int x0 = left - 1, y0 = top - 1, x1 = right - 1, y1 = bottom - 1;
    // Rows below the screen have nothing to save; their buffer cells keep
    // whatever the caller left there and are never written back.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (OnScreen(y, x))
                saveBuffer[(y - y0) * outerWidth + (x - x0)] = static_cast<std::uint16_t>(
                    screen.Attr(y, x) << 8 | screen.Char(y, x));

    Panel& panel = tk.panels.panels[number];
    panel = Panel{};
    const int inset = frame != 0 ? 1 : 0;
    panel.outerLeft = x0;
    panel.outerTop = y0;
    panel.outerRight = x1;
    panel.outerBottom = y1;
    panel.innerLeft = x0 + inset;
    panel.innerTop = y0 + inset;
    panel.innerRight = x1 - inset;
    panel.innerBottom = y1 - inset;
    panel.textAttr = attr;
    panel.innerWidth = std::max(panel.innerRight - panel.innerLeft + 1, 0);
    panel.innerHeight = std::max(panel.innerBottom - panel.innerTop + 1, 0);
    panel.frame = frame;
    panel.saveBuffer = saveBuffer.first(static_cast<std::size_t>(outerWidth * outerHeight));
    panel.openMark = ++tk.panels.openCount;

    const FrameCodes& codes = kFrames[frame];
    if (frame != 0) {
        PutCell(screen, y0, x0, codes[kTopLeft], attr);
        PutCell(screen, y0, x1, codes[kTopRight], attr);
        PutCell(screen, y1, x0, codes[kBottomLeft], attr);
        PutCell(screen, y1, x1, codes[kBottomRight], attr);
        for (int x = x0 + 1; x < x1; ++x) {
            PutCell(screen, y0, x, codes[kTopEdge], attr);
            PutCell(screen, y1, x, codes[kBottomEdge], attr);
        }
        for (int y = y0 + 1; y < y1; ++y) {
            PutCell(screen, y, x0, codes[kSide], attr);
            PutCell(screen, y, x1, codes[kSide], attr);
        }
    }

    // The title needs its delimiters, two blanks and one cell of frame on
    // each side; a title that does not fit is left out altogether.
    const int titleRoom = right - left - 1 - 3;
    const int length = static_cast<int>(title.size());
    if (length > 0 && length < titleRoom) {
        int x = x0 + (titleRoom - length) / 2 + 1;
        PutCell(screen, y0, x++, codes[kTitleLeft], attr);
        PutCell(screen, y0, x++, ' ', attr);
        for (char ch : title) PutCell(screen, y0, x++, static_cast<std::uint8_t>(ch), attr);
        PutCell(screen, y0, x++, ' ', attr);
        PutCell(screen, y0, x, codes[kTitleRight], attr);
    }

    ClearRect(screen, y0 + 1, x0 + 1, y1 - 1, x1 - 1, attr);
}

void OpenPanel(Toolkit& tk, const PanelSpec& p, std::span<std::uint16_t> saveBuffer,
               std::int16_t& number) {
    OpenPanel(tk, p.left, p.top, p.right, p.bottom, p.frame, p.attr, p.title, saveBuffer, number);
}

void ClosePanel(Toolkit& tk, int number) {
    HideMouse(tk);
    Panel* panel = OpenPanelRecord(tk, number);
    if (panel == nullptr) return;
    --tk.panels.openCount;
    panel->openMark = 0;
    TextScreen& screen = tk.Screen();
    const int outerWidth = panel->outerRight - panel->outerLeft + 1;
    for (int y = panel->outerTop; y <= panel->outerBottom; ++y) {
        for (int x = panel->outerLeft; x <= panel->outerRight; ++x) {
            // These cells were never saved, so their buffer entries hold nothing to restore.
            if (!OnScreen(y, x)) continue;
            const std::uint16_t cell =
                panel->saveBuffer[(y - panel->outerTop) * outerWidth + (x - panel->outerLeft)];
            screen.Char(y, x) = static_cast<std::uint8_t>(cell & 0xFF);
            screen.Attr(y, x) = static_cast<std::uint8_t>(cell >> 8);
        }
    }
    // Only the view is dropped; the memory belongs to the caller, who may reuse it from here on.
    panel->saveBuffer = {};
}

// The screen is left as it is, and a later ClosePanel finds no open record and restores nothing.
void ResetPanels(Toolkit& tk) {
    for (Panel& panel : tk.panels.panels) panel = Panel{};
    tk.panels.openCount = 0;
}

void SetPanelAttr(Toolkit& tk, int number, int attr) {
    // Cells already written keep their colours; the new attribute is used by later ClearPanel
    // calls and tab blanks.
    if (Panel* panel = OpenPanelRecord(tk, number)) panel->textAttr = attr;
}

void ClearPanel(Toolkit& tk, int number) {
    Panel* panel = OpenPanelRecord(tk, number);
    if (panel == nullptr) return;
    ClearRect(tk.Screen(), panel->innerTop, panel->innerLeft, panel->innerBottom,
              panel->innerRight, panel->textAttr);
    panel->cursorCol = 0;
    panel->cursorRow = 0;
}

void SetPanelCursor(Toolkit& tk, int number, int col, int row) {
    Panel* panel = OpenPanelRecord(tk, number);
    if (panel == nullptr) return;
    // The column may stand just past the last one (where writing stops);
    // the row stays inside the panel.
    panel->cursorCol = std::clamp(col, 0, panel->innerWidth);
    // The inner max keeps the upper bound from falling below 0 in a panel without rows, since
    // std::clamp requires ordered bounds.
    panel->cursorRow = std::clamp(row, 0, std::max(panel->innerHeight - 1, 0));
}

void PanelWrite(Toolkit& tk, int number, std::uint8_t character, int attr) {
    Panel* panel = OpenPanelRecord(tk, number);
    if (panel == nullptr || panel->innerWidth <= 0 || panel->innerHeight <= 0) return;
    TextScreen& screen = tk.Screen();
    switch (character) {
        case '\n':
        case '\r':
        case '~':
            // Each of these codes starts its own line, so a CR LF pair advances two rows.
            NewLine(screen, *panel, attr);
            return;
        case '\v':
            panel->cursorCol = 0;
            panel->cursorRow = 0;
            return;
        case '\f':
            ClearRect(screen, panel->innerTop, panel->innerLeft, panel->innerBottom,
                      panel->innerRight, attr);
            panel->cursorCol = 0;
            panel->cursorRow = 0;
            return;
        case '\t': {
            // Column 3 gets 5 blanks and column 8 gets 8. Blanks that pass the last column wrap
            // like other characters: with innerWidth 10, a tab at column 9 writes 7, six of them
            // on the next row.
            const int blanks = 8 - panel->cursorCol % 8;
            for (int i = 0; i < blanks; ++i)
                WriteCharacter(screen, *panel, ' ', panel->textAttr, attr);
            return;
        }
        default:
            WriteCharacter(screen, *panel, character, attr, attr);
            return;
    }
}

void PanelWriteText(Toolkit& tk, int number, int col, int row, std::string_view text,
                    int maxLength, int attr) {
    SetPanelCursor(tk, number, col, row);
    // A negative maxLength becomes 0 before the unsigned cast, which would otherwise make it huge.
    // Control codes count towards the limit too.
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(std::max(maxLength, 0)));
    for (std::size_t k = 0; k < length; ++k)
        PanelWrite(tk, number, static_cast<std::uint8_t>(text[k]), attr);
}

MouseRegionResult MouseRegion(Toolkit& tk, int number) {
    ShowMouse(tk);
    MouseRegionResult result;
    if (!MousePresent(tk)) return result;
    const MouseState mouse = ReadMouse(tk);
    result.buttons = mouse.buttons;
    result.wheel = mouse.wheel;
    const Panel* panel = OpenPanelRecord(tk, number);
    if (panel == nullptr) return result;
    if (mouse.row < panel->outerTop || mouse.row > panel->outerBottom ||
        mouse.col < panel->outerLeft || mouse.col > panel->outerRight)
        return result;
    if (mouse.row == panel->outerTop || mouse.row == panel->outerBottom ||
        mouse.col == panel->outerLeft || mouse.col == panel->outerRight) {
        result.region = 1;
        result.row = mouse.row - panel->outerTop;
        result.col = mouse.col - panel->outerLeft;
    } else {
        result.region = 0;
        result.row = mouse.row - panel->innerTop;
        result.col = mouse.col - panel->innerLeft;
    }
    return result;
}

// Polls without pausing. The waiting key is not read here, so it remains for the caller, and wheel
// notches from readings before the release are discarded. Without a mouse the buttons read 0 and
// the first pass returns.
std::optional<MouseRegionResult> WaitForRelease(Toolkit& tk, int number) {
    while (!tk.machine.KeyWaiting()) {
        const MouseRegionResult mouse = MouseRegion(tk, number);
        if (!(mouse.buttons & 1)) return mouse;
    }
    return std::nullopt;
}

}  // namespace vocatrek
