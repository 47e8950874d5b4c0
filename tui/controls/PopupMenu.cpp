#include "tui/controls/PopupMenu.h"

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

constexpr int kMaxItems = 255;
constexpr std::uint8_t kLeftArrow = "←"_cp[0];
constexpr std::uint8_t kRightArrow = "→"_cp[0];
constexpr std::uint8_t kTrack = "▒"_cp[0];
constexpr std::uint8_t kThumb = "█"_cp[0];
constexpr int kNoItem = -1;

// One call's state. Invariants: 0 <= selection < count once placed;
// firstShown is a multiple of the inner height; the selection's column
// relative to firstShown is below visibleColumns.
struct Menu {
    Toolkit& tk;
    int number;
    Panel& panel;
    int columnWidth;
    int count;
    int barAttr;
    std::span<const std::string> items;
    std::span<const int> itemAttrs;

    int height = 0;          // inner height: items per column
    int visibleColumns = 0;  // inner width \ columnWidth, at least 1
    int thumbStep = 0;
    int thumbPosition = 2;  // from the outer left column
    int selection = 0;
    int firstShown = 0;
    bool pressed = false;
    int lastPressed = kNoItem;
    // Highlight bar, 0-based screen cells, so it can be taken back.
    bool highlighted = false;
    int highlightRow = 0, highlightLeft = 0;
    int highlightedItem = 0;
};

int ItemAttr(const Menu& m, int item) {
    return item >= 0 && static_cast<std::size_t>(item) < m.itemAttrs.size() ? m.itemAttrs[static_cast<std::size_t>(item)]
                                                                           : m.panel.textAttr;
}

void Draw(Menu& m) {
    HideMouse(m.tk);
    ClearPanel(m.tk, m.number);
    for (int i = m.firstShown; i < m.count; ++i) {
        const int relative = i - m.firstShown;
        const int column = relative / m.height;
        if (column >= m.visibleColumns) break;
        PanelWriteText(m.tk, m.number, column * m.columnWidth, relative % m.height, m.items[i],
                       m.columnWidth, ItemAttr(m, i));
    }
}

void DrawScrollBar(Menu& m) {
    TextScreen& screen = m.tk.Screen();
    const Panel& p = m.panel;
    const int arrowAttr = SwappedAttr(m.barAttr);
    PutCell(screen, p.outerBottom, p.outerLeft + 1, kLeftArrow, arrowAttr);
    PutCell(screen, p.outerBottom, p.outerRight - 1, kRightArrow, arrowAttr);
    for (int x = p.outerLeft + 2; x <= p.outerRight - 2; ++x)
        PutCell(screen, p.outerBottom, x, kTrack, m.barAttr);
    PutCell(screen, p.outerBottom, p.outerLeft + m.thumbPosition, kThumb,
            HighlightAttr(screen, m.barAttr, m.barAttr));
}

void Place(Menu& m) {
    HideMouse(m.tk);
    m.selection = std::clamp(m.selection, 0, m.count - 1);
    while (m.selection < m.firstShown) {
        m.firstShown -= m.height;
        Draw(m);
    }
    while ((m.selection - m.firstShown) / m.height >= m.visibleColumns) {
        m.firstShown += m.height;
        Draw(m);
    }
    const int relative = m.selection - m.firstShown;
    const int column = relative / m.height;
    m.thumbPosition = (m.firstShown / m.height + column) * m.thumbStep + 2;
    DrawScrollBar(m);

    TextScreen& screen = m.tk.Screen();
    const int attr = HighlightAttr(screen, SwappedAttr(m.panel.textAttr), m.panel.textAttr);
    m.highlightRow = m.panel.innerTop + relative % m.height;
    m.highlightLeft = m.panel.innerLeft + column * m.columnWidth;
    RecolourRect(screen, m.highlightRow, m.highlightLeft, m.highlightRow,
                 m.highlightLeft + m.columnWidth - 1, attr);
    screen.focus = {m.highlightRow, m.highlightLeft};
    m.highlighted = true;
    m.highlightedItem = m.selection;
}

void MoveTo(Menu& m, int selection) {
    HideMouse(m.tk);
    if (m.highlighted)
        RecolourRect(m.tk.Screen(), m.highlightRow, m.highlightLeft, m.highlightRow,
                     m.highlightLeft + m.columnWidth - 1, ItemAttr(m, m.highlightedItem));
    m.selection = selection;
    Place(m);
}

// Follows the mouse until the button comes up; a release on the track
// picks the first item of the column under it. A key arriving meanwhile
// ends the drag where it is, so the key is not held up behind a release
// that will not come.
void DragThumb(Menu& m) {
    HideMouse(m.tk);
    PutCell(m.tk.Screen(), m.panel.outerBottom, m.panel.outerLeft + m.thumbPosition, kTrack,
            m.barAttr);
    int selection = m.selection;
    if (const auto mouse = WaitForRelease(m.tk, m.number)) {
        if (mouse->region == PanelRegion::Frame && mouse->row == m.height + 1 && mouse->col > 1 &&
            mouse->col < m.panel.innerWidth && m.thumbStep != 0)
            selection = mouse->col / m.thumbStep * m.height;
        // The release ends this press here: dropped over the items it is
        // not also a click on the highlighted one.
        m.pressed = false;
    }
    MoveTo(m, selection);
}

enum class Outcome { Continue, Accepted, Left, ExitKey };

bool IsExitKey(KeyCode key, std::span<const KeyCode> exitKeys) {
    for (KeyCode exit : exitKeys) {
        if (CharacterOf(exit) != 0 ? TypesCharacterOf(key, exit) : key == exit) return true;
    }
    return false;
}

Outcome HandleKey(Menu& m, KeyCode key) {
    const int page = m.visibleColumns * m.height;
    switch (key) {
        case kKeyRight:
            MoveTo(m, m.selection + m.height);
            return Outcome::Continue;
        case kKeyLeft:
            MoveTo(m, m.selection - m.height);
            return Outcome::Continue;
        case kKeyDown:
            MoveTo(m, m.selection + 1);
            return Outcome::Continue;
        case kKeyUp:
            MoveTo(m, m.selection - 1);
            return Outcome::Continue;
        case kKeyHome:
            MoveTo(m, 0);
            return Outcome::Continue;
        case kKeyEnd:
            MoveTo(m, m.count - 1);
            return Outcome::Continue;
        case kKeyPgDn:
            MoveTo(m, m.selection + page);
            return Outcome::Continue;
        case kKeyPgUp:
            MoveTo(m, m.selection - page);
            return Outcome::Continue;
        default:
            break;
    }
    if (TypesCharacterOf(key, kKeyReturn)) return Outcome::Accepted;
    if (TypesCharacterOf(key, kKeyEsc)) return Outcome::Left;
    return Outcome::Continue;  // no selection by letter
}

Outcome HandleMouse(Menu& m, const MouseRegionResult& mouse) {
    // A wheel notch moves as Up or Down would, and touches no press.
    if (mouse.wheel != 0) {
        m.lastPressed = kNoItem;
        return HandleKey(m, mouse.wheel < 0 ? kKeyUp : kKeyDown);
    }
    if (!(mouse.buttons & 1)) {
        // A click: the item under the mouse was selected while the button
        // was down.
        if (mouse.region == PanelRegion::Interior && m.pressed) return Outcome::Accepted;
        m.pressed = false;
        return Outcome::Continue;
    }
    if (mouse.region == PanelRegion::Interior) {
        m.pressed = true;
        const int item = mouse.col / m.columnWidth * m.height + mouse.row + m.firstShown;
        if (item != m.lastPressed) {
            m.lastPressed = item;
            MoveTo(m, item);
        }
        return Outcome::Continue;
    }
    // Frame or outside: only the first poll of a press acts.
    if (m.pressed) return Outcome::Continue;
    m.pressed = true;
    if (mouse.region != PanelRegion::Frame) return Outcome::Continue;
    if (mouse.row == 0 && mouse.col == 0) return Outcome::Left;
    if (mouse.row != m.height + 1) return Outcome::Continue;
    const int page = m.visibleColumns * m.height;
    if (mouse.col == 1)
        MoveTo(m, m.selection - m.height);
    else if (mouse.col == m.panel.innerWidth)
        MoveTo(m, m.selection + m.height);
    else if (mouse.col == m.thumbPosition)
        DragThumb(m);
    else if (mouse.col > m.thumbPosition)
        MoveTo(m, m.selection + page);
    else
        MoveTo(m, m.selection - page);
    return Outcome::Continue;
}

}  // namespace

MenuOutcome PopupMenu(Toolkit& tk, int number, const MenuSpec& spec) {
    if (!PanelIsOpen(tk, number)) return {};
    Panel& panel = tk.panels.panels[number];
    const int count = static_cast<int>(std::min<std::size_t>(spec.items.size(), kMaxItems + 1));
    // The layout divides by the column width and the inner height and
    // indexes the list up to count - 1; a call that breaks this is refused
    // like one on a closed panel.
    if (panel.innerHeight < 1 || spec.columnWidth < 1 || spec.columnWidth > panel.innerWidth ||
        count < 1 || count > kMaxItems)
        return {};

    Menu m{tk, number, panel, spec.columnWidth, count, spec.barAttr, spec.items, spec.itemAttrs};
    m.height = panel.innerHeight;
    m.visibleColumns = panel.innerWidth / spec.columnWidth;
    const int lastColumn = (count - 1) / m.height;
    // A bar without track cells (inner width 2 or less) has no steps.
    m.thumbStep = lastColumn >= 1 ? std::max(panel.innerWidth - 2, 0) / lastColumn : 0;
    m.selection = spec.start;

    Draw(m);
    Place(m);

    Outcome outcome = Outcome::Continue;
    KeyCode exitKey = 0;
    while (outcome == Outcome::Continue) {
        if (tk.machine.KeyWaiting()) {
            const KeyCode key = tk.machine.ReadKey();
            m.lastPressed = kNoItem;
            if (IsExitKey(key, spec.exitKeys)) {
                exitKey = key;
                outcome = Outcome::ExitKey;
            } else {
                outcome = HandleKey(m, key);
            }
        } else {
            outcome = HandleMouse(m, MouseRegion(tk, number));
        }
    }
    const MenuEnding ending = outcome == Outcome::Accepted ? MenuEnding::Chosen
                              : outcome == Outcome::ExitKey ? MenuEnding::ExitKey
                                                            : MenuEnding::Left;
    return {.ending = ending, .item = static_cast<std::int16_t>(m.selection), .exitKey = exitKey};
}

}  // namespace vocatrek
