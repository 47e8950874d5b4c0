#include "tui/ButtonBar.h"

#include <array>

#include "platform/Cp437.h"
#include "platform/KeyCodes.h"
#include "tui/ControlCells.h"
#include "tui/Highlight.h"
#include "tui/Panels.h"
#include "tui/Services.h"
#include "tui/Toolkit.h"

namespace vocatrek {

namespace {

constexpr int kButtonCount = 32;
constexpr int kLastPolledButton = 31;
constexpr int kBoxHeight = 3;

// The mouse's look of a held button: the normal colours exchanged, never
// blinking (31 = 1Fh gives 71h).
constexpr int PressedAttr(int normalAttr) {
    return SwappedAttr(normalAttr) & 0x7F;
}

// The current button's look: its highlight colour, or on a monochrome
// screen reverse video against its normal look.
int HighlightOf(Toolkit& tk, const Button& b) {
    return HighlightAttr(tk.Screen(), b.highlightAttr, b.normalAttr);
}

void PaintBox(Toolkit& tk, int number, int attr) {
    HideMouse(tk);
    const Button& b = tk.buttons.buttons[number];
    RecolourRect(tk.Screen(), b.row, b.col, b.row + kBoxHeight - 1, b.col + b.widthLess1, attr);
}

void DrawBox(TextScreen& screen, const Button& b, std::string_view label) {
    const int top = b.row, left = b.col, bottom = b.row + kBoxHeight - 1,
              right = b.col + b.widthLess1;
    const int attr = b.normalAttr;
    if (b.frame != 0) {
        const FrameCodes& codes = PanelFrameCodes(b.frame);
        PutCell(screen, top, left, codes[kTopLeft], attr);
        PutCell(screen, top, right, codes[kTopRight], attr);
        PutCell(screen, bottom, left, codes[kBottomLeft], attr);
        PutCell(screen, bottom, right, codes[kBottomRight], attr);
        for (int x = left + 1; x < right; ++x) {
            PutCell(screen, top, x, codes[kTopEdge], attr);
            PutCell(screen, bottom, x, codes[kBottomEdge], attr);
        }
        PutCell(screen, top + 1, left, codes[kSide], attr);
        PutCell(screen, top + 1, right, codes[kSide], attr);
    }
    ClearRect(screen, top + 1, left + 1, top + 1, right - 1, attr);
    int x = left + 2;
    for (char ch : label) PutCell(screen, top + 1, x++, static_cast<std::uint8_t>(ch), attr);
}

// First button of first..last whose box holds the cell, or 0.
int ButtonAt(const ButtonTable& table, int first, int last, const MouseState& mouse) {
    for (int n = first; n <= last; ++n) {
        const Button& b = table.buttons[n];
        if (mouse.row >= b.row && mouse.row < b.row + kBoxHeight && mouse.col >= b.col &&
            mouse.col <= b.col + b.widthLess1)
            return n;
    }
    return 0;
}

// First button of first..last with this hot key, or 0. Key 0 is no key.
int HotKeyButton(const ButtonTable& table, int first, int last, KeyCode key) {
    if (key == 0) return 0;
    for (int n = first; n <= last; ++n)
        if (table.buttons[n].hotKey == key) return n;
    return 0;
}

}  // namespace

void DefineButton(Toolkit& tk, std::int16_t& panel, std::int16_t& button, KeyCode hotKey,
                  int spareAttr, int highlightAttr, int frame, int normalAttr, int columnOffset,
                  int rowOffset, std::string_view label) {
    ButtonTable& table = tk.buttons;
    table.current = 0;
    table.lastPressed = 0;
    table.pressed = false;
    if (!PanelIsOpen(tk, panel)) {
        panel = -1;
        return;
    }
    // A frame type past the table has no codes to draw.
    if (button < 1 || button > kButtonCount || frame < 0 || frame > kMaxFrameType) {
        button = -1;
        return;
    }
    const Panel& p = tk.panels.panels[panel];
    Button& b = table.buttons[button];
    b.panel = panel;
    b.hotKey = hotKey;
    b.spareAttr = spareAttr;
    b.highlightAttr = highlightAttr;
    b.frame = frame;
    b.normalAttr = normalAttr;
    b.row = p.innerTop + rowOffset;
    b.col = p.innerLeft + columnOffset;
    b.widthLess1 = static_cast<int>(label.size()) + 3;
    DrawBox(tk.Screen(), b, label);
}

void DefineButton(Toolkit& tk, std::int16_t& panel, std::int16_t& button, const ButtonSpec& b) {
    DefineButton(tk, panel, button, b.hotKey, b.spareAttr, b.highlightAttr, b.frame, b.normalAttr,
                 b.columnOffset, b.rowOffset, b.label);
}

void PollButtonBar(Toolkit& tk, std::int16_t& current, std::int16_t& first, int count,
                   std::int16_t& chosen) {
    KeyCode otherKey = 0;
    PollButtonBar(tk, current, first, count, chosen, otherKey);
}

void PollButtonBar(Toolkit& tk, std::int16_t& current, std::int16_t& first, int count,
                   std::int16_t& chosen, KeyCode& otherKey) {
    otherKey = 0;
    const int last = first + count - 1;
    if (first < 1 || first > kButtonCount || last > kLastPolledButton) {
        first = -1;
        ShowMouse(tk);
        return;
    }
    ButtonTable& bar = tk.buttons;
    const int low = first;
    int cur = current;

    auto finish = [&](int chosenButton) {
        current = static_cast<std::int16_t>(cur);
        chosen = static_cast<std::int16_t>(chosenButton);
        ShowMouse(tk);
    };
    // The next poll highlights the chosen button afresh.
    auto choose = [&](int n) {
        PaintBox(tk, n, HighlightOf(tk, bar.buttons[n]));
        cur = n;
        bar.current = 0;
        bar.lastPressed = 0;
        bar.pressed = false;
        finish(n);
    };
    auto highlight = [&] {
        const Button& b = bar.buttons[cur];
        PaintBox(tk, cur, bar.lastPressed == cur ? PressedAttr(b.normalAttr) : HighlightOf(tk, b));
    };
    auto unhighlight = [&] { PaintBox(tk, cur, bar.buttons[cur].normalAttr); };

    // A current button outside the range (0, or a move past either end)
    // is handed back at once; this also keeps every box index in 1..32.
    bool fresh = !(cur != 0 && cur == bar.current);
    if (fresh) {
        bar.current = cur;
        bar.pressed = false;
        bar.lastPressed = 0;
    }
    for (;;) {
        if (cur < low || cur > last) return finish(0);
        if (fresh) {
            highlight();
            fresh = false;
        }

        if (tk.machine.KeyWaiting()) {
            const KeyCode key = tk.machine.ReadKey();
            if (key == kKeyRight || key == kKeyLeft) {
                unhighlight();
                cur += key == kKeyRight ? 1 : -1;
                bar.current = cur;
                fresh = true;
                continue;
            }
            if ((key >> 8) == 0) {
                otherKey = key;
                return finish(0);
            }
            if ((key & 0xFF) == 27) {
                unhighlight();
                cur = 0;
                bar.current = 0;
                return finish(0);
            }
            if ((key & 0xFF) == 13) return choose(cur);
            if (const int n = HotKeyButton(bar, low, last, key)) {
                unhighlight();
                return choose(n);
            }
            otherKey = key;
            return finish(0);
        }

        ShowMouse(tk);
        const MouseState mouse = ReadMouse(tk);
        if (mouse.wheel != 0) {
            const KeyCode key = mouse.wheel < 0 ? bar.wheelUpKey : bar.wheelDownKey;
            if (const int n = HotKeyButton(bar, low, last, key)) {
                unhighlight();
                return choose(n);
            }
            return finish(0);
        }
        const int over = ButtonAt(bar, low, last, mouse);
        if (!(mouse.buttons & 1)) {
            if (bar.pressed && over != 0) return choose(cur);
            const bool wasPressed = bar.pressed;
            bar.pressed = false;
            bar.lastPressed = 0;
            if (!wasPressed) return finish(0);
            PaintBox(tk, cur, HighlightOf(tk, bar.buttons[cur]));
            continue;
        }
        if (over != 0) {
            bar.pressed = true;
            if (over == bar.lastPressed) return finish(0);
            bar.lastPressed = over;
            unhighlight();
            cur = over;
            bar.current = over;
            PaintBox(tk, cur, PressedAttr(bar.buttons[cur].normalAttr));
            continue;
        }
        if (bar.lastPressed == 0) return finish(0);
        bar.lastPressed = 0;
        PaintBox(tk, cur, HighlightOf(tk, bar.buttons[cur]));
    }
}

}  // namespace vocatrek
