#pragma once
// Numbered framed panels over caller-owned save buffers.

#include <array>
#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string_view>

#include "platform/TextScreen.h"

namespace vocatrek {

struct Toolkit;

// Characters of one panel frame type, in this order. Button boxes are
// drawn with the same frame types.
enum FramePart { kTopLeft, kTopRight, kTopEdge, kBottomLeft, kBottomRight, kBottomEdge,
                 kSide, kTitleLeft, kTitleRight, kFrameParts };
using FrameCodes = std::array<std::uint8_t, kFrameParts>;
inline constexpr int kMaxFrameType = 8;

// Frame type 0..kMaxFrameType. Type 0 draws nothing; its codes are NUL.
const FrameCodes& PanelFrameCodes(int frame);
// The frame of that type on the outermost cells of the rectangle (0-based
// screen cells, clipped to the screen): corners, edges, and the side on
// every row between; frame type 0 draws nothing.
void DrawFrame(TextScreen& screen, int top, int left, int bottom, int right, int frame, int attr);

struct Panel {
    int openMark = 0;  // 0 closed, else the count of open panels when opened
    int outerLeft = 0, outerTop = 0, outerRight = 0, outerBottom = 0;  // 0-based
    int innerLeft = 0, innerTop = 0, innerRight = 0, innerBottom = 0;  // 0-based
    int cursorCol = 0, cursorRow = 0;  // relative to the inner top-left
    int textAttr = 0;
    bool noWrap = false;  // false: writing into the last column goes on to the next line
    int innerWidth = 0, innerHeight = 0;
    int frame = 0;
    // Cells of the whole outer rectangle, row by row: character in the low
    // byte, attribute in the high byte. Owned by the caller; must outlive
    // the open panel.
    std::span<std::uint16_t> saveBuffer;
};

struct PanelTable {
    std::array<Panel, 33> panels{};  // 1..32 used; 0 is never open
    int openCount = 0;
};

// A panel by its rectangle: 1-based rows and columns, the frame's cells
// included.
struct PanelSpec {
    int top = 0, left = 0, bottom = 0, right = 0;
    int frame = 0;  // 0..kMaxFrameType
    int attr = 0;
    std::string_view title = {};  // the first 40 characters; shown when shorter than inner width - 3

    constexpr int Height() const { return bottom - top + 1; }
    constexpr int Width() const { return right - left + 1; }
    // The cells its save buffer must hold: the whole rectangle.
    constexpr int Cells() const { return Height() * Width(); }
};

// Opens panel number (1..32) over the rectangle: saves the screen under it
// into saveBuffer, draws the frame and title in attr and clears the inside.
// Returns false, having drawn and saved nothing, when refused: rows outside
// 1..43, columns outside 1..80, top below bottom or left right of right, a
// frame type outside 0..8, a number outside 1..32, a panel already open, or
// a save buffer too small for the rectangle.
// Rows 26..43 are accepted but lie off the screen: their cells are neither
// saved, drawn nor restored, though the buffer must still cover the whole
// rectangle. A frameless panel shows a title between NUL delimiters.
[[nodiscard]] bool OpenPanel(Toolkit& tk, int number, const PanelSpec& panel,
                             std::span<std::uint16_t> saveBuffer);
// Puts the saved screen back; a panel that is not open is left alone.
void ClosePanel(Toolkit& tk, int number);

// A panel open while the guard lives: opened by the constructor, closed by
// Close() or the destructor, whichever comes first; a refused panel is
// never closed. The save buffer must outlive the guard. Left by an
// exception, the guard closes nothing (as WindowGuard, tui/WindowStack.h).
class PanelGuard {
public:
    PanelGuard(Toolkit& tk, int number, const PanelSpec& panel, std::span<std::uint16_t> saveBuffer)
        : tk_(&tk), number_(number), open_(OpenPanel(tk, number, panel, saveBuffer)) {}
    PanelGuard(PanelGuard&& other) noexcept
        : tk_(other.tk_), number_(other.number_), open_(other.open_),
          exceptions_(other.exceptions_) {
        other.open_ = false;
    }
    PanelGuard(const PanelGuard&) = delete;
    PanelGuard& operator=(const PanelGuard&) = delete;
    PanelGuard& operator=(PanelGuard&&) = delete;
    ~PanelGuard() {
        if (std::uncaught_exceptions() <= exceptions_) Close();
    }

    bool IsOpen() const { return open_; }
    int Number() const { return number_; }
    void Close() {
        if (!open_) return;
        open_ = false;
        ClosePanel(*tk_, number_);
    }
    // The quit path forgets every panel (ResetPanels) without restoring
    // the screen; the guard then has nothing left to close.
    void Forget() { open_ = false; }

private:
    Toolkit* tk_;
    int number_;
    bool open_;
    int exceptions_ = std::uncaught_exceptions();
};

void ResetPanels(Toolkit& tk);
void SetPanelAttr(Toolkit& tk, int number, int attr);
bool PanelIsOpen(const Toolkit& tk, int number);

// Used by the menu, button bar and text list.
void ClearPanel(Toolkit& tk, int number);
// Inner, 0-based; clamped to columns 0..inner width and the inner rows.
void SetPanelCursor(Toolkit& tk, int number, int col, int row);
// Writes one code at the text cursor; LF, CR and "~" start a new line, VT
// homes the cursor, FF clears the inside in attr, tab writes blanks in the
// text attribute up to the next multiple of 8. A new line below the last
// row scrolls the inside up, the new row blank in attr.
void PanelWrite(Toolkit& tk, int number, std::uint8_t character, int attr);
// At most maxLength codes of text, from the inner cell (col, row), each
// through PanelWrite.
void PanelWriteText(Toolkit& tk, int number, int col, int row, std::string_view text,
                    int maxLength, int attr);

// Where the mouse is over a panel.
enum class PanelRegion { Outside, Interior, Frame };  // Outside also without a mouse

struct MouseRegionResult {
    PanelRegion region = PanelRegion::Outside;
    int buttons = 0;   // bit 0: left button down
    int row = 0;       // offset: from the inner top-left (interior) or
    int col = 0;       // the outer top-left (frame)
    int wheel = 0;     // the wheel notch of this reading, wherever the mouse is
};
// Shows the mouse cursor and reads the mouse relative to the panel. A
// panel that is not open counts as outside (buttons still reported).
MouseRegionResult MouseRegion(Toolkit& tk, int number);
// Reads the mouse over the panel until the left button is up: the reading
// of the release, or nothing when a key arrives first (so a key is not
// held up behind a release the terminal may never report).
std::optional<MouseRegionResult> WaitForRelease(Toolkit& tk, int number);

}  // namespace vocatrek
