#pragma once
// The stack of shadowed, bordered pop-up windows, each saving the screen
// under it in one 8192-byte area.
//
// Invariant: entries are packed in opening order and only the last one is
// ever removed; the area is never written past its end.

#include <array>
#include <cstdint>
#include <exception>
#include <vector>

#include "platform/TextScreen.h"

namespace vocatrek {

struct Toolkit;

struct WindowStack {
    static constexpr int kAreaBytes = 8192;
    // Entry: length (16 bits), video offset (16 bits), width, height (one
    // byte each), then width * height cells (character, attribute).
    std::array<std::uint8_t, kAreaBytes> area{};
    int usedBytes = 0;
    int count = 0;
    // The screen's focus when each window opened, in opening order: kept
    // beside the area, whose entries are the cells alone.
    std::vector<ScreenFocus> focusUnder;
};

// Which side of a window casts its shadow, one cell wide, onto the row
// below and the column beside it. A value outside the three casts none.
enum class WindowShadow : int { None = 0, Left = 1, Right = 2 };

// A window by its rectangle: 1-based rows and columns, the border's cells
// included, so the window is bottom - top + 1 rows high.
struct WindowSpec {
    int top = 0, left = 0, bottom = 0, right = 0;
    int attr = 0;
    int border = 0;  // 0 none, 1..8 the border styles; any other value draws style 1
    WindowShadow shadow = WindowShadow::None;
    bool explode = false;  // grows from its centre as it opens

    constexpr int Height() const { return bottom - top + 1; }
    constexpr int Width() const { return right - left + 1; }
};

// Pushes the window: saves the screen under it (and under its shadow),
// clears it in attr, draws its border and shadow. A window asked for at
// column 1 starts at column 2; a height or width of 2 or less becomes 3.
// Returns false, having saved, drawn and pushed nothing, when refused:
// the bottom row would be 24 or lower, the right column 79 or further,
// the area would be full, or the top-left cell is off the screen.
[[nodiscard]] bool OpenWindow(Toolkit& tk, const WindowSpec& window);

// Pops the last window and restores the screen under it, and the screen's
// focus as it was when the window opened; an empty stack does nothing.
void CloseWindow(Toolkit& tk);

// A window open while the guard lives: opened by the constructor, closed
// by Close() or the destructor, whichever comes first; a refused window
// is never closed (closing it would take the window below instead).
// Closing pops the top window: guards are closed in the reverse order of
// opening unless a screen needs another order (then by Close()).
// Left by an exception, the guard closes nothing: the program is stopping
// there (a failure it reports, a test's script run out), and the screen
// keeps showing where it stopped.
class WindowGuard {
public:
    WindowGuard(Toolkit& tk, const WindowSpec& window) : tk_(&tk), open_(OpenWindow(tk, window)) {}
    WindowGuard(WindowGuard&& other) noexcept
        : tk_(other.tk_), open_(other.open_), exceptions_(other.exceptions_) {
        other.open_ = false;
    }
    WindowGuard(const WindowGuard&) = delete;
    WindowGuard& operator=(const WindowGuard&) = delete;
    WindowGuard& operator=(WindowGuard&&) = delete;
    ~WindowGuard() {
        if (std::uncaught_exceptions() <= exceptions_) Close();
    }

    bool IsOpen() const { return open_; }
    void Close() {
        if (!open_) return;
        open_ = false;
        CloseWindow(*tk_);
    }
    // The quit path closes only the top window and leaves the ones below
    // unrestored; their guards then have nothing left to close.
    void Forget() { open_ = false; }

private:
    Toolkit* tk_;
    bool open_;
    int exceptions_ = std::uncaught_exceptions();
};

}  // namespace vocatrek
