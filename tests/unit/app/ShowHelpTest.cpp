#include "app/screens/ShowHelp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/Cp437.h"
#include "platform/KeyCodes.h"
#include "tests/support/HeadlessToolkit.h"
#include "tests/support/ProgramSession.h"
#include "tests/support/ScreenText.h"
#include "tui/drawing/Panels.h"
#include "tui/drawing/WindowStack.h"

namespace vocatrek {
namespace {

using testing::AttrAt;
using testing::RowText;
using testing::ScreenDump;

// The help panel: frame rows 3..23, columns 20..60; inside rows 4..22,
// columns 21..59; scroll bar on column 60.
constexpr int kFrameTop = 3, kFrameLeft = 20, kFrameBottom = 23, kFrameRight = 60;
constexpr int kInsideTop = 4, kInsideLeft = 21, kInsideRight = 59;
constexpr int kPageRows = 19;

// A row of the inside: the text, then blanks to 39 columns.
std::string InsideText(std::string text) {
    text.resize(39, ' ');
    return text;
}

class ShowHelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A background where every cell differs from its neighbours, so a
        // cell put back in the wrong place shows.
        TextScreen& screen = s.machine.Screen();
        for (int i = 0; i < TextScreen::kCells; ++i) {
            screen.bytes[2 * i] = static_cast<std::uint8_t>(33 + i % 90);
            screen.bytes[2 * i + 1] = static_cast<std::uint8_t>(i % 127 + 1);
        }
        screen.cursor = {5, 7, true, 6, 7};
    }

    // Shows the text with the scripted input; true when it returned, false
    // when it was still waiting for input.
    bool Show(HelpText text) {
        try {
            ShowHelp(s.ps, text);
            return true;
        } catch (const ScriptExhausted&) {
            return false;
        }
    }

    const TextScreen& Screen() { return s.machine.Screen(); }
    std::string InsideRow(int row) { return RowText(Screen(), row, kInsideLeft, kInsideRight); }
    std::string Inside(const std::string& cp437) {
        return Cp437ToUtf8(cp437) + "  ";  // 37 characters, then the two free columns
    }

    testing::ProgramSession s;
};

TEST_F(ShowHelpTest, OpensTheFramedHelpPanelWithShadowOnItsFirstPage) {
    ASSERT_FALSE(Show(HelpText::ViewerHelp));
    const TextScreen& screen = Screen();
    EXPECT_EQ(RowText(screen, kFrameTop, kFrameLeft, kFrameLeft), "┌");
    std::string bottomEdge = "└";
    for (int i = 0; i < 39; ++i) bottomEdge += "─";
    EXPECT_EQ(RowText(screen, kFrameBottom, kFrameLeft, kFrameRight - 1), bottomEdge);
    EXPECT_NE(RowText(screen, kFrameTop).find("┤ Help! ├"), std::string::npos) << ScreenDump(screen);
    EXPECT_EQ(AttrAt(screen, kFrameTop, kFrameLeft), 31);
    EXPECT_EQ(AttrAt(screen, kFrameBottom, kFrameLeft), 31);

    const std::vector<std::string> lines = HelpTextLines(HelpText::ViewerHelp);
    for (int r = 0; r < kPageRows; ++r) {
        EXPECT_EQ(InsideRow(kInsideTop + r), Inside(lines[r])) << "row " << r;
        EXPECT_EQ(AttrAt(screen, kInsideTop + r, kInsideLeft), 30);
        EXPECT_EQ(AttrAt(screen, kInsideTop + r, kInsideRight), 30);
    }
    EXPECT_EQ(InsideRow(kInsideTop + 1), InsideText("    Scrolling Through this Help Menu"));

    // Scroll bar: arrows in 116, track and thumb in 71.
    EXPECT_EQ(RowText(screen, kFrameTop + 1, kFrameRight, kFrameRight), "↑");
    EXPECT_EQ(AttrAt(screen, kFrameTop + 1, kFrameRight), 116);
    EXPECT_EQ(RowText(screen, kFrameBottom - 1, kFrameRight, kFrameRight), "↓");
    EXPECT_EQ(RowText(screen, kFrameTop + 2, kFrameRight, kFrameRight), "█");
    EXPECT_EQ(AttrAt(screen, kFrameTop + 2, kFrameRight), 71);
    EXPECT_EQ(RowText(screen, kFrameTop + 3, kFrameRight, kFrameRight), "▒");

    // Right-hand shadow: column 61 from row 4 and row 24 from column 21.
    for (int r = kFrameTop + 1; r <= kFrameBottom + 1; ++r) {
        EXPECT_EQ(AttrAt(screen, r, kFrameRight + 1), 7) << "row " << r;
        EXPECT_EQ(RowText(screen, r, kFrameRight + 1, kFrameRight + 1), " ");
    }
    for (int c = kFrameLeft + 1; c <= kFrameRight + 1; ++c)
        EXPECT_EQ(AttrAt(screen, kFrameBottom + 1, c), 7) << "column " << c;
    EXPECT_NE(AttrAt(screen, kFrameTop, kFrameRight + 1), 7);
}

TEST_F(ShowHelpTest, EveryTextPagesDownToItsLastLine) {
    struct Case {
        HelpText text;
        int lastPage;
        int linesOnLastPage;
        std::string lastLine;
    };
    const Case cases[] = {
        {HelpText::StateMenuHelp, 76, 18, InsideText("       Button.")},
        {HelpText::ViewerHelp, 95, 19, std::string(39, ' ')},
        {HelpText::EditEntryHelp, 114, 7, std::string(39, ' ')},
        {HelpText::AddEntryHelp, 114, 19, std::string(39, ' ')},
    };
    for (const Case& c : cases) {
        testing::ProgramSession session;
        for (int i = 0; i < 10; ++i) session.machine.Key(kKeyPgDn);
        try {
            ShowHelp(session.ps, c.text);
            ADD_FAILURE() << "help closed without Esc";
        } catch (const ScriptExhausted&) {
        }
        const TextScreen& screen = session.machine.Screen();
        const std::vector<std::string> lines = HelpTextLines(c.text);
        for (int r = 0; r < kPageRows; ++r) {
            const std::string expected =
                r < c.linesOnLastPage ? Inside(lines[c.lastPage + r]) : std::string(39, ' ');
            EXPECT_EQ(RowText(screen, kInsideTop + r, kInsideLeft, kInsideRight), expected)
                << int(c.text) << " row " << r << "\n" << ScreenDump(screen);
        }
        EXPECT_EQ(RowText(screen, kInsideTop + c.linesOnLastPage - 1, kInsideLeft, kInsideRight),
                  c.lastLine);
        // The thumb sits at the bottom of the track.
        EXPECT_EQ(RowText(screen, kFrameBottom - 2, kFrameRight, kFrameRight), "█");
    }
}

TEST_F(ShowHelpTest, EscClosesItAndEveryCellIsAsBefore) {
    s.machine.Key(kKeyEnd);
    s.machine.Key(kKeyPgUp);
    s.machine.Key(kKeyEsc);
    s.machine.Key(kKeyF1);  // for the caller
    const TextScreen before = Screen();
    const int windows = s.tk.windows.count;

    ASSERT_TRUE(Show(HelpText::AddEntryHelp));
    EXPECT_TRUE(Screen() == before) << ScreenDump(Screen());
    EXPECT_EQ(s.tk.windows.count, windows);
    EXPECT_FALSE(PanelIsOpen(s.tk, 20));
    EXPECT_EQ(s.machine.PendingEvents(), 1u);
}

TEST_F(ShowHelpTest, AClickOnTheUpperLeftCornerClosesIt) {
    s.machine.Click(kFrameTop - 1, kFrameLeft - 1);
    const TextScreen before = Screen();
    ASSERT_TRUE(Show(HelpText::StateMenuHelp));
    EXPECT_TRUE(Screen() == before);
}

TEST_F(ShowHelpTest, ArrowsReturnAndF10ChangeNothing) {
    testing::ProgramSession paged;
    paged.machine.Key(kKeyPgDn);
    try {
        ShowHelp(paged.ps, HelpText::EditEntryHelp);
    } catch (const ScriptExhausted&) {
    }

    testing::ProgramSession keyed;
    keyed.machine.Key(kKeyPgDn);
    for (KeyCode key : {kKeyUp, kKeyDown, kKeyLeft, kKeyRight, kKeyReturn, kKeyF10})
        keyed.machine.Key(key);
    try {
        ShowHelp(keyed.ps, HelpText::EditEntryHelp);
        ADD_FAILURE() << "a key other than Esc closed the help";
    } catch (const ScriptExhausted&) {
    }
    EXPECT_TRUE(keyed.machine.Screen().bytes == paged.machine.Screen().bytes)
        << ScreenDump(keyed.machine.Screen());
    EXPECT_EQ(RowText(keyed.machine.Screen(), kInsideTop, kInsideLeft, kInsideRight),
              Inside(HelpTextLines(HelpText::EditEntryHelp)[19]));
}

TEST_F(ShowHelpTest, AShorterTextAfterALongerShowsOnlyItsOwnLines) {
    s.machine.Key(kKeyEnd);
    s.machine.Key(kKeyEsc);
    ASSERT_TRUE(Show(HelpText::AddEntryHelp));
    s.machine.Key(kKeyEnd);
    ASSERT_FALSE(Show(HelpText::StateMenuHelp));

    // Page 76..93 and one empty row.
    EXPECT_EQ(InsideRow(kInsideTop + 17), InsideText("       Button."));
    EXPECT_EQ(InsideRow(kInsideTop + 18), std::string(39, ' '));
}

TEST_F(ShowHelpTest, ARefusedPanelLeavesTheCallersPanelAndWindowOpen) {
    // A caller that holds panel 20 itself, over its own window.
    ASSERT_TRUE(OpenWindow(s.tk, testing::WindowAt(5, 5, 6, 10, 0, 0, 2, 2)));
    std::vector<std::uint16_t> saveArea(60);
    ASSERT_TRUE(OpenPanel(s.tk, 20, testing::PanelAt(5, 5, 14, 10, 1, 31, ""), saveArea));
    const TextScreen before = Screen();

    ASSERT_TRUE(Show(HelpText::ViewerHelp));
    EXPECT_TRUE(PanelIsOpen(s.tk, 20));
    EXPECT_EQ(s.tk.windows.count, 1);
    EXPECT_TRUE(Screen() == before);
}

}  // namespace
}  // namespace vocatrek
