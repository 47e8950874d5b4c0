#include "tui/controls/ScrollText.h"

#include <algorithm>

#include "text/Cp437.h"
#include "platform/KeyCodes.h"
#include "tui/drawing/ControlCells.h"
#include "tui/drawing/Highlight.h"
#include "tui/drawing/Panels.h"
#include "tui/Services.h"
#include "tui/Toolkit.h"

namespace vocatrek {

namespace {

constexpr std::size_t kMinLines = 2;
constexpr std::size_t kMaxLines = 256;
constexpr int kMinHeight = 3;
constexpr std::uint8_t kUpArrow = "↑"_cp[0];
constexpr std::uint8_t kDownArrow = "↓"_cp[0];
constexpr std::uint8_t kTrack = "▒"_cp[0];
constexpr std::uint8_t kThumb = "█"_cp[0];
constexpr int kWheelLines = 3;  // lines one wheel notch scrolls

// One call's state. Invariants once placed: 0 <= current < count;
// 0 <= topLine and current lies on the page from it; topLine is a
// multiple of the inner height until the wheel scrolls it (the keys and
// the bar then page on from where the wheel left it); 2 <= thumbPosition
// <= inner height - 1 (inside the track).
struct TextList {
    Toolkit& tk;
    int number;
    Panel& panel;
    int barAttr;
    int count;
    std::span<const std::string> lines;

    int height = 0;
    int current = 0;
    int topLine = 0;
    int thumbPosition = 2;  // from the outer top row
    bool pressed = false;
};

void Draw(TextList& t) {
    HideMouse(t.tk);
    ClearPanel(t.tk, t.number);
    for (int i = t.topLine; i < t.count && i - t.topLine < t.height; ++i) {
        PanelWriteText(t.tk, t.number, 0, i - t.topLine, t.lines[i], t.panel.innerWidth,
                       t.panel.textAttr);
    }
}

void DrawScrollBar(TextList& t) {
    TextScreen& screen = t.tk.Screen();
    const Panel& p = t.panel;
    const int arrowAttr = SwappedAttr(t.barAttr);
    PutCell(screen, p.outerTop + 1, p.outerRight, kUpArrow, arrowAttr);
    PutCell(screen, p.outerBottom - 1, p.outerRight, kDownArrow, arrowAttr);
    for (int y = p.outerTop + 2; y <= p.outerBottom - 2; ++y)
        PutCell(screen, y, p.outerRight, kTrack, t.barAttr);
    PutCell(screen, p.outerTop + t.thumbPosition, p.outerRight, kThumb,
            HighlightAttr(screen, t.barAttr, t.barAttr));
}

void Place(TextList& t) {
    HideMouse(t.tk);
    t.current = std::clamp(t.current, 0, t.count - 1);
    while (t.current < t.topLine) {
        t.topLine = std::max(t.topLine - t.height, 0);
        Draw(t);
    }
    while (t.current >= t.topLine + t.height) {
        t.topLine += t.height;
        Draw(t);
    }
    t.thumbPosition = t.current * (t.height - 3) / (t.count - 1) + 2;
    DrawScrollBar(t);
    t.tk.Screen().focus = {t.panel.innerTop + t.current - t.topLine, t.panel.innerLeft};
}

void MoveTo(TextList& t, int current) {
    HideMouse(t.tk);
    t.current = current;
    Place(t);
}

// Scrolls the text by lines (down when positive), the current line with
// it. Scrolling down stops once the last line is on the bottom row (or
// where paging left it, if further), but the current line goes on to the
// last line, so the thumb still reaches both ends of the track.
void Scroll(TextList& t, int lines) {
    const int lastTop = std::max(t.count - t.height, 0);
    const int top = lines > 0 ? std::max(t.topLine, std::min(t.topLine + lines, lastTop))
                              : std::max(t.topLine + lines, 0);
    const int current = std::clamp(t.current + lines, 0, t.count - 1);
    if (top != t.topLine) {
        t.topLine = top;
        Draw(t);
    }
    MoveTo(t, std::clamp(current, t.topLine, t.topLine + t.height - 1));
}

// Follows the mouse until the button comes up; a release on the track
// makes the line at that fraction of the list current. A key arriving
// meanwhile ends the drag where it is, so the key is not held up behind a
// release that will not come.
void DragThumb(TextList& t) {
    HideMouse(t.tk);
    PutCell(t.tk.Screen(), t.panel.outerTop + t.thumbPosition, t.panel.outerRight, kTrack,
            t.barAttr);
    int current = t.current;
    if (const auto mouse = WaitForRelease(t.tk, t.number)) {
        if (mouse->region == PanelRegion::Frame && mouse->col == t.panel.innerWidth + 1 && mouse->row >= 2 &&
            mouse->row <= t.height - 1)
            current = (t.count - 1) * mouse->row / t.height;
        // The release ends this press here: dropped on the top-left corner
        // it does not also close the list.
        t.pressed = false;
    }
    MoveTo(t, current);
}

// True when the list is left.
bool HandleKey(TextList& t, KeyCode key) {
    switch (key) {
        case kKeyHome:
            MoveTo(t, 0);
            return false;
        case kKeyEnd:
            MoveTo(t, t.count - 1);
            return false;
        case kKeyPgDn:
            MoveTo(t, t.current + t.height);
            return false;
        case kKeyPgUp:
            MoveTo(t, t.current - t.height);
            return false;
        default:
            return TypesCharacterOf(key, kKeyEsc);  // every other key is ignored
    }
}

bool HandleMouse(TextList& t, const MouseRegionResult& mouse) {
    if (mouse.wheel != 0) {
        Scroll(t, mouse.wheel * kWheelLines);
        return false;
    }
    if (!(mouse.buttons & 1)) {
        if (mouse.region == PanelRegion::Frame && mouse.row == 0 && mouse.col == 0 && t.pressed) return true;
        t.pressed = false;
        return false;
    }
    // Only the first poll of a press acts; holding the button repeats nothing.
    if (t.pressed) return false;
    t.pressed = true;
    if (mouse.region != PanelRegion::Frame || mouse.col != t.panel.innerWidth + 1) return false;
    if (mouse.row == 1)
        MoveTo(t, 0);
    else if (mouse.row == t.height)
        MoveTo(t, t.count - 1);
    else if (mouse.row == t.thumbPosition)
        DragThumb(t);
    else if (mouse.row > t.thumbPosition)
        MoveTo(t, t.current + t.height);
    else
        MoveTo(t, t.current - t.height);
    return false;
}

}  // namespace

std::optional<std::int16_t> ScrollText(Toolkit& tk, int number, const TextListSpec& spec) {
    if (!PanelIsOpen(tk, number)) return std::nullopt;
    Panel& panel = tk.panels.panels[number];
    // The thumb formula divides by count - 1 and needs a track between the
    // two arrows.
    const std::size_t count = spec.lines.size();
    if (panel.innerHeight < kMinHeight || count < kMinLines || count > kMaxLines) return std::nullopt;

    TextList t{tk, number, panel, spec.barAttr, static_cast<int>(count), spec.lines};
    t.height = panel.innerHeight;
    t.current = spec.line;

    Draw(t);
    Place(t);

    bool done = false;
    while (!done) {
        if (tk.machine.KeyWaiting())
            done = HandleKey(t, tk.machine.ReadKey());
        else
            done = HandleMouse(t, MouseRegion(tk, number));
    }
    return static_cast<std::int16_t>(t.current);
}

}  // namespace vocatrek
