#include "tui/controls/ButtonBar.h"

#include <array>

#include "tui/drawing/Colours.h"
#include "text/Cp437.h"
#include "platform/KeyCodes.h"
#include "tui/drawing/ControlCells.h"
#include "tui/drawing/Highlight.h"
#include "tui/drawing/Panels.h"
#include "tui/Services.h"
#include "tui/Toolkit.h"

namespace vocatrek {

namespace {

constexpr int kBoxHeight = ButtonSpec::kHeight;

// The mouse's look of a held button: the normal colours exchanged, never
// blinking (31 = 1Fh gives 71h).
constexpr int PressedAttr(int normalAttr) {
    return SwappedAttr(normalAttr) & ~kBlink;
}

void DrawBox(TextScreen& screen, const Button& b, std::string_view label) {
    const int top = b.row, left = b.col, bottom = b.row + kBoxHeight - 1,
              right = b.col + b.widthLess1;
    DrawFrame(screen, top, left, bottom, right, b.frame, b.normalAttr);
    ClearRect(screen, top + 1, left + 1, top + 1, right - 1, b.normalAttr);
    int x = left + 2;
    for (char ch : label) PutCell(screen, top + 1, x++, static_cast<std::uint8_t>(ch), b.normalAttr);
}

// One poll of the bar: the range, and the current button as it moves.
struct BarPoll {
    Toolkit& tk;
    ButtonTable& bar;
    int first, last;
    int current;
    bool fresh;  // the current button has yet to be highlighted
};

void PaintBox(BarPoll& p, int number, int attr) {
    HideMouse(p.tk);
    const Button& b = p.bar.buttons[number];
    RecolourRect(p.tk.Screen(), b.row, b.col, b.row + kBoxHeight - 1, b.col + b.widthLess1, attr);
}

// The current button's look: its highlight colour, or on a monochrome
// screen reverse video against its normal look.
int HighlightOf(BarPoll& p, int number) {
    const Button& b = p.bar.buttons[number];
    return HighlightAttr(p.tk.Screen(), b.highlightAttr, b.normalAttr);
}

// The first cell of the button's label.
void FocusOn(BarPoll& p, int number) {
    const Button& b = p.bar.buttons[number];
    p.tk.Screen().focus = {b.row + 1, b.col + 2};
}

void Highlight(BarPoll& p) {
    const Button& b = p.bar.buttons[p.current];
    if (p.bar.focusFollows) FocusOn(p, p.current);
    PaintBox(p, p.current, p.bar.lastPressed == p.current ? PressedAttr(b.normalAttr) : HighlightOf(p, p.current));
}

void Unhighlight(BarPoll& p) { PaintBox(p, p.current, p.bar.buttons[p.current].normalAttr); }

// First button of the range whose box holds the cell, or 0.
int ButtonAt(const BarPoll& p, const MouseState& mouse) {
    for (int n = p.first; n <= p.last; ++n) {
        const Button& b = p.bar.buttons[n];
        if (mouse.row >= b.row && mouse.row < b.row + kBoxHeight && mouse.col >= b.col &&
            mouse.col <= b.col + b.widthLess1)
            return n;
    }
    return 0;
}

// First button of the range with this hot key, or 0. Key 0 is no key.
int HotKeyButton(const BarPoll& p, KeyCode key) {
    if (key == 0) return 0;
    for (int n = p.first; n <= p.last; ++n)
        if (p.bar.buttons[n].hotKey == key) return n;
    return 0;
}

// Step 2: a current button the bar does not already show is taken afresh.
BarPoll StartPoll(Toolkit& tk, std::int16_t current, ButtonRange range) {
    BarPoll p{tk, tk.buttons, range.first, range.Last(), current, false};
    p.fresh = !(current != 0 && current == p.bar.current);
    if (p.fresh) {
        p.bar.current = current;
        p.bar.pressed = false;
        p.bar.lastPressed = 0;
    }
    return p;
}

// Step 8: every return shows the mouse cursor.
ButtonPoll Finish(BarPoll& p, int chosen, KeyCode otherKey = 0) {
    ShowMouse(p.tk);
    return {static_cast<std::int16_t>(p.current), static_cast<std::int16_t>(chosen), otherKey};
}

// Step 7: the next poll highlights the chosen button afresh.
ButtonPoll Choose(BarPoll& p, int n) {
    PaintBox(p, n, HighlightOf(p, n));
    p.current = n;
    p.bar.current = 0;
    p.bar.lastPressed = 0;
    p.bar.pressed = false;
    if (p.bar.focusFollows) FocusOn(p, n);
    p.bar.focusFollows = false;
    return Finish(p, n);
}

// A hot key chooses its button, taking the highlight from the current one.
std::optional<ButtonPoll> ChooseByHotKey(BarPoll& p, KeyCode key, KeyCode otherKey) {
    if (const int n = HotKeyButton(p, key)) {
        Unhighlight(p);
        return Choose(p, n);
    }
    return Finish(p, 0, otherKey);
}

// Step 5, a key: Left and Right move the highlight (and the poll goes on),
// Esc leaves the bar, Return chooses the current button.
std::optional<ButtonPoll> OnKey(BarPoll& p, KeyCode key) {
    if (key == kKeyRight || key == kKeyLeft) {
        Unhighlight(p);
        p.current += key == kKeyRight ? 1 : -1;
        p.bar.current = p.current;
        p.bar.focusFollows = true;
        p.fresh = true;
        return std::nullopt;
    }
    if (ScanCodeOf(key) == 0) return Finish(p, 0, key);
    if (TypesCharacterOf(key, kKeyEsc)) {
        Unhighlight(p);
        p.current = 0;
        p.bar.current = 0;
        p.bar.focusFollows = false;
        return Finish(p, 0);
    }
    if (TypesCharacterOf(key, kKeyReturn)) return Choose(p, p.current);
    return ChooseByHotKey(p, key, key);
}

// A release: after a press over a button it chooses the current one; a
// press taken off the buttons is given up and the poll goes on.
std::optional<ButtonPoll> OnRelease(BarPoll& p, int over) {
    if (p.bar.pressed && over != 0) return Choose(p, p.current);
    const bool wasPressed = p.bar.pressed;
    p.bar.pressed = false;
    p.bar.lastPressed = 0;
    if (!wasPressed) return Finish(p, 0);
    PaintBox(p, p.current, HighlightOf(p, p.current));
    return std::nullopt;
}

// A press: over a button it takes the highlight there in the pressed look;
// dragged off every button it shows the current one highlighted again.
std::optional<ButtonPoll> OnPress(BarPoll& p, int over) {
    if (over != 0) {
        p.bar.pressed = true;
        if (over == p.bar.lastPressed) return Finish(p, 0);
        p.bar.lastPressed = over;
        Unhighlight(p);
        p.current = over;
        p.bar.current = over;
        p.bar.focusFollows = true;
        FocusOn(p, over);
        PaintBox(p, p.current, PressedAttr(p.bar.buttons[p.current].normalAttr));
        return std::nullopt;
    }
    if (p.bar.lastPressed == 0) return Finish(p, 0);
    p.bar.lastPressed = 0;
    PaintBox(p, p.current, HighlightOf(p, p.current));
    return std::nullopt;
}

// Step 6: no key is waiting, so the mouse is read.
std::optional<ButtonPoll> OnMouse(BarPoll& p) {
    ShowMouse(p.tk);
    const MouseState mouse = ReadMouse(p.tk);
    if (mouse.wheel != 0)
        return ChooseByHotKey(p, mouse.wheel < 0 ? p.bar.wheelUpKey : p.bar.wheelDownKey, 0);
    const int over = ButtonAt(p, mouse);
    return (mouse.buttons & 1) ? OnPress(p, over) : OnRelease(p, over);
}

}  // namespace

ButtonDefinition DefineButton(Toolkit& tk, int panel, int button, const ButtonSpec& spec) {
    ButtonTable& table = tk.buttons;
    table.current = 0;
    table.lastPressed = 0;
    table.pressed = false;
    table.focusFollows = false;
    if (!PanelIsOpen(tk, panel)) return ButtonDefinition::PanelNotOpen;
    // A frame type past the table has no codes to draw.
    if (button < 1 || button > kMaxButtons || spec.frame < 0 || spec.frame > kMaxFrameType)
        return ButtonDefinition::BadButton;
    const Panel& p = tk.panels.panels[panel];
    Button& b = table.buttons[button];
    b.hotKey = spec.hotKey;
    b.highlightAttr = spec.highlightAttr;
    b.frame = spec.frame;
    b.normalAttr = spec.normalAttr;
    b.row = p.innerTop + spec.rowOffset;
    b.col = p.innerLeft + spec.columnOffset;
    b.widthLess1 = static_cast<int>(spec.label.size()) + 3;
    DrawBox(tk.Screen(), b, spec.label);
    return ButtonDefinition::Defined;
}

std::optional<ButtonPoll> PollButtonBar(Toolkit& tk, std::int16_t current, ButtonRange range) {
    if (!range.Pollable()) {
        ShowMouse(tk);
        return std::nullopt;
    }
    BarPoll p = StartPoll(tk, current, range);
    for (;;) {
        // Step 3: a current button outside the range (0, or a move past
        // either end) is handed back at once; this also keeps every box
        // index in 1..32.
        if (p.current < p.first || p.current > p.last) return Finish(p, 0);
        if (p.fresh) {
            Highlight(p);  // step 4
            p.fresh = false;
        }
        const std::optional<ButtonPoll> done =
            tk.machine.KeyWaiting() ? OnKey(p, tk.machine.ReadKey()) : OnMouse(p);
        if (done) return done;
    }
}

}  // namespace vocatrek
