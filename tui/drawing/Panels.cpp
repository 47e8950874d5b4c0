#include "tui/drawing/Panels.h"

#include <algorithm>
#include <array>

#include "text/Cp437.h"
#include "tui/drawing/ScreenCells.h"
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

Panel* OpenPanelRecord(Toolkit& tk, int number) {
    if (number < 1 || number > kPanelCount) return nullptr;
    Panel& panel = tk.panels.panels[number];
    return panel.openMark != 0 ? &panel : nullptr;
}

void NewLine(TextScreen& screen, Panel& panel, int attr) {
    panel.cursorCol = 0;
    ++panel.cursorRow;
    if (panel.cursorRow >= panel.innerHeight) {
        panel.cursorRow = std::max(panel.innerHeight - 1, 0);
        ScrollRectUp(screen, panel.innerTop, panel.innerLeft, panel.innerBottom, panel.innerRight,
                     attr);
    }
}

void WriteCharacter(TextScreen& screen, Panel& panel, std::uint8_t character, int attr,
                    int scrollAttr) {
    if (panel.cursorCol >= panel.innerWidth) return;
    PutCell(screen, panel.innerTop + panel.cursorRow, panel.innerLeft + panel.cursorCol,
            character, attr);
    ++panel.cursorCol;
    if (panel.cursorCol == panel.innerWidth && !panel.noWrap) NewLine(screen, panel, scrollAttr);
}

}  // namespace

const FrameCodes& PanelFrameCodes(int frame) {
    return kFrames[static_cast<std::size_t>(std::clamp(frame, 0, kMaxFrameType))];
}

bool PanelIsOpen(const Toolkit& tk, int number) {
    return number >= 1 && number <= kPanelCount && tk.panels.panels[number].openMark != 0;
}

namespace {

bool PanelSpecAccepted(const Toolkit& tk, int number, const PanelSpec& p,
                       std::span<std::uint16_t> saveBuffer) {
    const bool rows = p.top >= 1 && p.top <= kMaxPanelRow && p.bottom >= 1 &&
                      p.bottom <= kMaxPanelRow && p.top <= p.bottom;
    const bool cols = p.left >= 1 && p.left <= TextScreen::kCols && p.right >= 1 &&
                      p.right <= TextScreen::kCols && p.left <= p.right;
    return rows && cols && p.frame >= 0 && p.frame <= kMaxFrameType && number >= 1 &&
           number <= kPanelCount && tk.panels.panels[number].openMark == 0 &&
           saveBuffer.size() >= static_cast<std::size_t>(p.Cells());
}

// Rows below the screen have nothing to save; their buffer cells keep
// whatever the caller left there and are never written back.
void SaveCells(const TextScreen& screen, const Panel& panel, std::span<std::uint16_t> buffer) {
    const int width = panel.outerRight - panel.outerLeft + 1;
    for (int y = panel.outerTop; y <= panel.outerBottom; ++y)
        for (int x = panel.outerLeft; x <= panel.outerRight; ++x)
            if (OnScreen(y, x))
                buffer[(y - panel.outerTop) * width + (x - panel.outerLeft)] =
                    static_cast<std::uint16_t>(screen.Attr(y, x) << 8 | screen.Char(y, x));
}

Panel PanelRecord(const PanelSpec& p, std::span<std::uint16_t> saveBuffer) {
    Panel panel;
    const int inset = p.frame != 0 ? 1 : 0;
    panel.outerLeft = p.left - 1;
    panel.outerTop = p.top - 1;
    panel.outerRight = p.right - 1;
    panel.outerBottom = p.bottom - 1;
    panel.innerLeft = panel.outerLeft + inset;
    panel.innerTop = panel.outerTop + inset;
    panel.innerRight = panel.outerRight - inset;
    panel.innerBottom = panel.outerBottom - inset;
    panel.textAttr = p.attr;
    panel.innerWidth = std::max(panel.innerRight - panel.innerLeft + 1, 0);
    panel.innerHeight = std::max(panel.innerBottom - panel.innerTop + 1, 0);
    panel.frame = p.frame;
    panel.saveBuffer = saveBuffer.first(static_cast<std::size_t>(p.Cells()));
    return panel;
}

// The title needs its delimiters, two blanks and one cell of frame on
// each side; a title that does not fit is left out altogether.
void DrawTitle(TextScreen& screen, const Panel& panel, std::string_view title, int attr) {
    title = title.substr(0, std::min<std::size_t>(title.size(), kMaxTitle));
    const int titleRoom = panel.outerRight - panel.outerLeft - 1 - 3;
    const int length = static_cast<int>(title.size());
    if (length == 0 || length >= titleRoom) return;
    const FrameCodes& codes = kFrames[static_cast<std::size_t>(panel.frame)];
    const int y = panel.outerTop;
    int x = panel.outerLeft + (titleRoom - length) / 2 + 1;
    PutCell(screen, y, x++, codes[kTitleLeft], attr);
    PutCell(screen, y, x++, ' ', attr);
    for (char ch : title) PutCell(screen, y, x++, static_cast<std::uint8_t>(ch), attr);
    PutCell(screen, y, x++, ' ', attr);
    PutCell(screen, y, x, codes[kTitleRight], attr);
}

}  // namespace

void DrawFrame(TextScreen& screen, int top, int left, int bottom, int right, int frame, int attr) {
    if (frame == 0) return;
    const FrameCodes& codes = PanelFrameCodes(frame);
    PutCell(screen, top, left, codes[kTopLeft], attr);
    PutCell(screen, top, right, codes[kTopRight], attr);
    PutCell(screen, bottom, left, codes[kBottomLeft], attr);
    PutCell(screen, bottom, right, codes[kBottomRight], attr);
    for (int x = left + 1; x < right; ++x) {
        PutCell(screen, top, x, codes[kTopEdge], attr);
        PutCell(screen, bottom, x, codes[kBottomEdge], attr);
    }
    for (int y = top + 1; y < bottom; ++y) {
        PutCell(screen, y, left, codes[kSide], attr);
        PutCell(screen, y, right, codes[kSide], attr);
    }
}

bool OpenPanel(Toolkit& tk, int number, const PanelSpec& spec, std::span<std::uint16_t> saveBuffer) {
    HideMouse(tk);
    if (!PanelSpecAccepted(tk, number, spec, saveBuffer)) return false;
    TextScreen& screen = tk.Screen();
    Panel& panel = tk.panels.panels[number];
    panel = PanelRecord(spec, saveBuffer);
    SaveCells(screen, panel, saveBuffer);
    panel.openMark = ++tk.panels.openCount;
    DrawFrame(screen, panel.outerTop, panel.outerLeft, panel.outerBottom, panel.outerRight,
              panel.frame, spec.attr);
    DrawTitle(screen, panel, spec.title, spec.attr);
    ClearRect(screen, panel.outerTop + 1, panel.outerLeft + 1, panel.outerBottom - 1,
              panel.outerRight - 1, spec.attr);
    return true;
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
            if (!OnScreen(y, x)) continue;
            const std::uint16_t cell =
                panel->saveBuffer[(y - panel->outerTop) * outerWidth + (x - panel->outerLeft)];
            screen.Char(y, x) = static_cast<std::uint8_t>(cell & 0xFF);
            screen.Attr(y, x) = static_cast<std::uint8_t>(cell >> 8);
        }
    }
    panel->saveBuffer = {};
}

void ResetPanels(Toolkit& tk) {
    for (Panel& panel : tk.panels.panels) panel = Panel{};
    tk.panels.openCount = 0;
}

void SetPanelAttr(Toolkit& tk, int number, int attr) {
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
        result.region = PanelRegion::Frame;
        result.row = mouse.row - panel->outerTop;
        result.col = mouse.col - panel->outerLeft;
    } else {
        result.region = PanelRegion::Interior;
        result.row = mouse.row - panel->innerTop;
        result.col = mouse.col - panel->innerLeft;
    }
    return result;
}

std::optional<MouseRegionResult> WaitForRelease(Toolkit& tk, int number) {
    while (!tk.machine.KeyWaiting()) {
        const MouseRegionResult mouse = MouseRegion(tk, number);
        if (!(mouse.buttons & 1)) return mouse;
    }
    return std::nullopt;
}

}  // namespace vocatrek
