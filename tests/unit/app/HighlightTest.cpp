// Highlights on a monochrome screen: the attribute chosen, and every
// highlight of a whole session (the current menu item, the current button,
// the field being edited, the help's scroll thumb) standing out from the
// cells around it in reverse video or underline, as the monochrome display
// shows them.

#include "tui/drawing/Highlight.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/StartUp.h"
#include "platform/KeyCodes.h"
#include "tests/support/ProgramSession.h"
#include "tests/support/ScreenText.h"

namespace vocatrek {
namespace {

using testing::AttrAt;
using testing::ProgramSession;
using testing::SampleRecord;
using testing::ScreenDump;

TEST(Highlight, ColourKeepsItsAttributeMonochromeTurnsReverse) {
    TextScreen colour, mono;
    mono.mode = TextScreen::kMonochromeMode;
    const struct {
        int colourAttr, around, onColour, onMono;
    } cases[] = {
        {0x1E, 0x1F, 0x1E, 0x70},  // a button: yellow on blue among bright white on blue
        {0x0E, 0x1C, 0x0E, 0x70},  // the field being edited
        {0x71, 0x17, 0x71, 0x70},  // the state list's bar
        {0x07, 0x70, 0x07, 0x07},  // a menu drawn reverse: normal video
        {0x47, 0x47, 0x47, 0x70},  // the help's thumb on its track
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HighlightAttr(colour, c.colourAttr, c.around), c.onColour) << std::hex << c.colourAttr;
        EXPECT_EQ(HighlightAttr(mono, c.colourAttr, c.around), c.onMono) << std::hex << c.colourAttr;
    }
}

struct Cell {
    int row, col;  // 1-based
};

bool StandsOut(const TextScreen& s, Cell highlight, Cell neighbour) {
    const MonochromeLook h = MonochromeLookOf(AttrAt(s, highlight.row, highlight.col));
    const MonochromeLook n = MonochromeLookOf(AttrAt(s, neighbour.row, neighbour.col));
    return h.reverse != n.reverse || h.underline != n.underline;
}

TEST(Highlight, EveryHighlightOfASessionStandsOutOnAMonochromeScreen) {
    const std::vector<KeyCode> toViewer = {kKeyReturn, kKeyUp, kKeyUp, kKeyReturn};
    auto then = [&](std::vector<KeyCode> more) {
        std::vector<KeyCode> keys = toViewer;
        keys.insert(keys.end(), more.begin(), more.end());
        return keys;
    };
    const struct {
        const char* what;
        std::vector<KeyCode> keys;
        Cell highlight;
        std::vector<Cell> neighbours;
    } cases[] = {
        {"the state list's Massachusetts", {}, {15, 25}, {{14, 25}, {16, 25}, {15, 42}, {15, 22}}},
        {"the state menu's Help", {kKeyReturn}, {13, 30}, {{12, 30}, {14, 30}}},
        {"the viewer's F1 - Help", toViewer, {21, 12}, {{21, 25}, {21, 42}, {4, 65}}},
        {"the viewer's F2 after Right", then({kKeyRight}), {21, 25}, {{21, 12}, {21, 42}}},
        {"the viewer's Page UP after PgUp", then({kKeyPgUp}), {4, 65}, {{7, 65}, {21, 12}}},
        // The track is rows 5..21 between the arrows (drawn reverse).
        {"the help's thumb", then({kKeyF1}), {5, 60}, {{6, 60}, {12, 60}, {21, 60}}},
        {"the help's thumb further down", then({kKeyF1, kKeyPgDn}), {7, 60}, {{6, 60}, {8, 60}}},
        {"the field being edited", then({kKeyHome}), {8, 19}, {{8, 18}, {8, 51}, {9, 19}, {7, 19}}},
        {"the next field being edited", then({kKeyHome, kKeyReturn}), {9, 19}, {{8, 19}, {10, 19}}},
        // The find prompt's row is drawn reverse: its field is normal video.
        {"the find prompt's field", then({KeyForCharacter('/')}), {25, 8}, {{25, 3}}},
    };
    for (const auto& c : cases) {
        ProgramSession session;
        session.WriteStateFile("MA.DAT", {SampleRecord("ALPHA"), SampleRecord("BRAVO")});
        session.machine.Screen().mode = TextScreen::kMonochromeMode;
        for (KeyCode k : c.keys) session.machine.Key(k);
        EXPECT_FALSE(session.RunFromStart()) << c.what;
        const TextScreen& s = session.machine.Screen();
        for (const Cell& n : c.neighbours)
            EXPECT_TRUE(StandsOut(s, c.highlight, n))
                << c.what << ": (" << c.highlight.row << "," << c.highlight.col << ") looks like ("
                << n.row << "," << n.col << ")\n"
                << ScreenDump(s);
    }
}

}  // namespace
}  // namespace vocatrek
