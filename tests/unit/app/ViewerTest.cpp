#include "app/screens/Viewer.h"

#include <gtest/gtest.h>

#include "platform/KeyCodes.h"
#include "app/StartUp.h"
#include "tests/support/ProgramSession.h"
#include "tests/support/ScreenText.h"

namespace vocatrek {
namespace {

using testing::AttrAt;
using testing::ProgramSession;
using testing::RowText;
using testing::SampleRecord;
using testing::ScreenDump;

// A viewer over AL.DAT holding the given records, started at record `at`.
struct ViewerSession : ProgramSession {
    explicit ViewerSession(std::vector<JobShopRecord> records, std::int16_t at = 1) {
        WriteStateFile("AL.DAT", records);
        StartUp();
        ps.StateFile = "AL.DAT";
        ps.CurrentRecord = at;
    }
    bool Run() { return RunFrom(EntryPoint::OpenViewer); }
    const TextScreen& Screen() { return machine.Screen(); }
};

std::vector<JobShopRecord> ThreeShops() {
    return {SampleRecord("ALPHA"), SampleRecord("BRAVO"), SampleRecord("CHARLIE")};
}

int LabelAttr(const TextScreen& s, int row, int col) { return AttrAt(s, row, col); }

TEST(Viewer, ShowsEveryFieldAtItsPlaceAndColour) {
    ViewerSession v(ThreeShops(), 2);
    EXPECT_FALSE(v.Run());
    const TextScreen& s = v.Screen();
    struct Case { int row, col; std::string text; int attr; };
    const Case cases[] = {
        {2, 20, " Viewing Job Shops ", 0x1F},
        {4, 11, "NAME: BRAVO                           ", 0x1F},
        {4, 17, "BRAVO" + std::string(27, ' '), 0x1C},
        {5, 17, FitToWidth("1 BRAVO Road", 32), 0x17},
        {6, 17, FitToWidth("BRAVO City", 22) + " AL 35001", 0x17},
        {8, 11, "ATTN:", 0x1F},
        {8, 17, FitToWidth("Ms BRAVO", 26), 0x17},
        {10, 10, "PHONE: (205) 555-0101", 0x1F},
        {10, 17, "(205) 555-0101", 0x1C},
        {10, 43, "Last", 0x1F},
        {11, 12, "FAX: (205) 555-0199", 0x1F},
        {11, 39, "Sent Resumè", 0x1F},
        {12, 40, "01/02/93", 0x1E},
        {14, 11, "MISC: " + FitToWidth("BRAVO misc", 32), 0x1F},
        {16, 19, " Record 2    of 3   ", 0x1F},
    };
    for (const Case& c : cases) {
        // RowText counts glyphs, so measure the expectation the same way.
        const int glyphs = static_cast<int>(std::count_if(c.text.begin(), c.text.end(),
                                                          [](char ch) { return (ch & 0xC0) != 0x80; }));
        EXPECT_EQ(RowText(s, c.row, c.col, c.col + glyphs - 1), c.text) << "row " << c.row << "\n" << ScreenDump(s);
        EXPECT_EQ(LabelAttr(s, c.row, c.col), c.attr) << "row " << c.row << " col " << c.col;
    }
    EXPECT_EQ(AttrAt(s, 16, 27), 0x1E) << "record number in yellow";
    EXPECT_EQ(AttrAt(s, 16, 35), 0x1E);
    EXPECT_NE(RowText(s, 2, 60, 76).find("Functions"), std::string::npos);
    EXPECT_NE(RowText(s, 19, 7, 52).find("Options"), std::string::npos);
    EXPECT_EQ(RowText(s, 4, 63, 73), "  Page UP  ");
    EXPECT_EQ(RowText(s, 22, 63, 73), " State Menu");
    EXPECT_EQ(RowText(s, 21, 23, 35), "F2 - Boss Key");
    EXPECT_EQ(AttrAt(s, 21, 10), 0x1E) << "F1 - Help starts highlighted\n" << ScreenDump(s);
    EXPECT_EQ(AttrAt(s, 21, 40), 0x1F);
}

// The record line keeps its layout up to four digits a number; a five-digit
// one takes the blank before "of" no more ("Record 30001 f 30001"), the
// line fitting its 21 cells.
TEST(Viewer, TheRecordLineFitsFiveDigitNumbersInItsCells) {
    struct Case {
        std::int16_t current, count;
        const char* line;
        int shift = 0;  // 1: the forms' line
    };
    const Case cases[] = {
        {2, 3, " Record 2    of 3    "},           {9999, 9999, " Record 9999 of 9999 "},
        {30001, 30001, "Record 30001 of 30001"},  {1, 30001, " Record 1    of 30001"},
        {12345, 32767, "Record 12345 of 32767"},  {30001, 9, " Record 30001 of 9   "},
        {2, 3, " Record  2   of  3   ", 1},       {999, 9999, " Record  999 of  9999", 1},
        {1234, 5, " Record 1234 of 5    ", 1},     {30001, 30002, "Record 30001 of 30002", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ProgramSession s{testing::kAtDesktop};
        const std::string after = RowText(s.machine.Screen(), 16, 40, 40);
        WriteRecordLine(s.tk, {.row = 16, .col = 19, .shift = c.shift, .labelAttr = 0x1F, .numberAttr = 0x1E},
                        c.current, c.count);
        EXPECT_EQ(RowText(s.machine.Screen(), 16, 19, 39), c.line);
        EXPECT_EQ(RowText(s.machine.Screen(), 16, 40, 40), after) << "nothing past its cells";
        const std::string line = c.line;
        const std::size_t number = line.find(std::to_string(c.current));
        EXPECT_EQ(AttrAt(s.machine.Screen(), 16, 19 + static_cast<int>(number)), 0x1E);
        EXPECT_EQ(AttrAt(s.machine.Screen(), 16, 19 + static_cast<int>(line.find("of"))), 0x1F);
    }
}

TEST(Viewer, PagingStopsAtBothEndsWithoutWrapping) {
    struct Case { std::int16_t at; std::vector<KeyCode> keys; std::int16_t expected; std::string name; };
    const Case cases[] = {
        {1, {kKeyPgUp}, 2, "BRAVO"},
        {3, {kKeyPgUp}, 3, "CHARLIE"},
        {1, {kKeyPgDn}, 1, "ALPHA"},
        {3, {kKeyPgDn, kKeyPgDn}, 1, "ALPHA"},
        {2, {kKeyPgUp, kKeyPgUp, kKeyPgUp, kKeyPgDn}, 2, "BRAVO"},
    };
    for (const Case& c : cases) {
        ViewerSession v(ThreeShops(), c.at);
        for (KeyCode k : c.keys) v.machine.Key(k);
        EXPECT_FALSE(v.Run());
        EXPECT_EQ(v.ps.CurrentRecord, c.expected) << "from " << c.at;
        EXPECT_EQ(RowText(v.Screen(), 4, 17, 16 + static_cast<int>(c.name.size())), c.name);
    }
}

// Down is the next shop (as Page UP), up the previous one (as Page DN),
// wherever the mouse is.
TEST(Viewer, TheWheelPagesAsThePageButtons) {
    struct Case { std::int16_t at; std::vector<int> notches; std::int16_t expected; std::int16_t button; };
    const Case cases[] = {
        {1, {1}, 2, 1},
        {1, {1, 1, 1}, 3, 1},
        {3, {-1}, 2, 2},
        {2, {1, -1, -1, -1}, 1, 2},
    };
    for (const Case& c : cases) {
        ViewerSession v(ThreeShops(), c.at);
        for (int notch : c.notches) v.machine.Wheel(8, 20, notch);
        EXPECT_FALSE(v.Run());
        EXPECT_EQ(v.ps.CurrentRecord, c.expected) << "from " << c.at;
        EXPECT_EQ(v.ps.viewer->ViewerButton, c.button) << "from " << c.at;
    }
}

TEST(Viewer, ShorterValuesOverwriteLongerOnes) {
    ViewerSession v({SampleRecord("A VERY LONG SHOP NAME INDEED"), SampleRecord("B")});
    v.machine.Key(kKeyPgUp);
    EXPECT_FALSE(v.Run());
    EXPECT_EQ(RowText(v.Screen(), 4, 17, 48), FitToWidth("B", 32));
}

TEST(Viewer, EmptyStateShowsRecordOneOfNoneAndPagingStaysThere) {
    ViewerSession v({});
    v.machine.Key(kKeyPgUp);
    v.machine.Key(kKeyPgDn);
    EXPECT_FALSE(v.Run());
    EXPECT_EQ(v.ps.RecordCount, 0);
    EXPECT_EQ(v.ps.CurrentRecord, 1);
    EXPECT_EQ(RowText(v.Screen(), 16, 19, 38), " Record 1    of 0   ");
    EXPECT_EQ(RowText(v.Screen(), 4, 17, 48), std::string(32, ' '));
}

TEST(Viewer, CurrentRecordBeyondTheFileIsLoweredToTheLast) {
    ViewerSession v(ThreeShops(), 9);
    EXPECT_FALSE(v.Run());
    EXPECT_EQ(v.ps.CurrentRecord, 3);
    EXPECT_EQ(RowText(v.Screen(), 4, 17, 23), "CHARLIE");
}

TEST(Viewer, LockedRecordsLookLikeAnyOther) {
    ViewerSession v({SampleRecord("LOCKED", 'D')});
    EXPECT_FALSE(v.Run());
    EXPECT_EQ(RowText(v.Screen(), 4, 17, 22), "LOCKED");
}

TEST(Viewer, EscMovesTheHighlightToQuitAndReturnThenQuits) {
    ViewerSession v(ThreeShops());
    v.machine.Key(kKeyEsc);
    EXPECT_FALSE(v.Run());
    EXPECT_EQ(v.ps.viewer->ViewerButton, 10);
    EXPECT_EQ(AttrAt(v.Screen(), 21, 40), 0x1E) << ScreenDump(v.Screen());

    ViewerSession quit(ThreeShops());
    quit.machine.Key(kKeyEsc);
    quit.machine.Key(kKeyReturn);
    EXPECT_TRUE(quit.Run());
    EXPECT_FALSE(quit.ps.channel.IsOpen());
}

TEST(Viewer, LeftOnTheFirstButtonAndRightOnTheLastLandOnQuit) {
    ViewerSession v(ThreeShops());
    v.machine.Key(kKeyPgUp);  // highlight now on button 1
    v.machine.Key(kKeyLeft);
    EXPECT_FALSE(v.Run());
    EXPECT_EQ(v.ps.viewer->ViewerButton, 10);

    ViewerSession w(ThreeShops());
    w.machine.Key(kKeyRight);                      // 8 -> 9
    w.machine.Key(kKeyRight);                      // 9 -> 10
    w.machine.Key(kKeyRight);                      // stays on 10
    EXPECT_FALSE(w.Run());
    EXPECT_EQ(w.ps.viewer->ViewerButton, 10);
}

TEST(Viewer, HelpAndBossKeyComeBackToTheSameScreenAndButton) {
    for (KeyCode key : {kKeyF1, kKeyF2}) {
        ViewerSession before(ThreeShops(), 2);
        EXPECT_FALSE(before.Run());
        const TextScreen shown = before.Screen();

        ViewerSession v(ThreeShops(), 2);
        v.machine.Key(key);
        v.machine.Key(kKeyEsc);  // leaves the help text or the boss picture
        EXPECT_FALSE(v.Run());
        EXPECT_EQ(v.ps.viewer->ViewerButton, key == kKeyF1 ? 8 : 9);
        EXPECT_EQ(RowText(v.Screen(), 4, 17, 21), "BRAVO") << ScreenDump(v.Screen());
        // Apart from the highlight, the screen is as it was.
        for (int r = 1; r <= 25; ++r) {
            if (r >= 20 && r <= 22) continue;
            for (int c = 1; c <= 80; ++c)
                ASSERT_EQ(AttrAt(v.Screen(), r, c), AttrAt(shown, r, c)) << r << "," << c;
        }
        EXPECT_EQ(RowText(v.Screen(), 1), RowText(shown, 1));
    }
}

TEST(Viewer, StateMenuButtonClosesTheFileAndAllViewerWindows) {
    ViewerSession v(ThreeShops());
    v.machine.Key(kKeyUp);
    EXPECT_FALSE(v.Run());
    EXPECT_FALSE(v.ps.channel.IsOpen());
    EXPECT_EQ(v.tk.windows.count, 1) << "only the reopened state list";
    EXPECT_NE(RowText(v.Screen(), 6).find("Select a State"), std::string::npos);
}

}  // namespace
}  // namespace vocatrek
