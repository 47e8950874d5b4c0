#include "app/screens/StateSelection.h"

#include <gtest/gtest.h>

#include "platform/KeyCodes.h"
#include "tests/support/ProgramSession.h"
#include "tests/support/ScreenText.h"

namespace vocatrek {
namespace {

using testing::AttrAt;
using testing::ProgramSession;
using testing::RowText;

// The state list shows 4 columns of 13 labels inside columns 6..74, rows 7..19.
bool IsHighlighted(const TextScreen& s, int row, int col) { return AttrAt(s, row, col) != 0x17; }

TEST(StateSelection, StateListShowsAllLabelsWithMassachusettsHighlighted) {
    ProgramSession session;
    EXPECT_FALSE(session.RunFromStart());
    const TextScreen& s = session.machine.Screen();
    EXPECT_NE(RowText(s, 6).find("Select a State"), std::string::npos) << testing::ScreenDump(s);
    EXPECT_EQ(RowText(s, 7, 6, 21), "  Alabama       ");
    EXPECT_EQ(RowText(s, 7, 57, 72), "  Puerto Rico   ");  // row 40 tops the fourth column
    EXPECT_EQ(RowText(s, 19, 57, 72), "  Wyoming       ");
    // Massachusetts is row 22: second column, ninth line.
    EXPECT_EQ(RowText(s, 15, 23, 38), "  Massachusetts ");
    EXPECT_TRUE(IsHighlighted(s, 15, 25));
    EXPECT_FALSE(IsHighlighted(s, 7, 8));
    // Outside the list and its shadow the desktop is untouched.
    std::string grid;
    for (int i = 0; i < 80; ++i) grid += "┼";
    EXPECT_EQ(RowText(s, 1), grid);
    EXPECT_EQ(AttrAt(s, 25, 1), 0x70);
}

TEST(StateSelection, EscOnTheFirstScreenQuits) {
    ProgramSession session;
    session.machine.Key(kKeyEsc);
    EXPECT_TRUE(session.RunFromStart());
    EXPECT_EQ(session.tk.windows.count, 0);
    EXPECT_EQ(session.ps.StateFile, "");
}

TEST(StateSelection, ChoiceSelectsTheStateFile) {
    struct Case { std::vector<KeyCode> keys; std::string file; std::vector<int> notches = {}; };
    const Case cases[] = {
        {{kKeyHome}, "AL.DAT"},
        {{}, "MA.DAT"},
        {{kKeyEnd}, "WY.DAT"},
        {{kKeyHome, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown}, "DC.DAT"},
        {{kKeyEnd, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyUp}, "PR.DAT"},
        // Wheel notches move as Down and Up.
        {{}, "MN.DAT", {1, 1}},
        {{}, "MD.DAT", {-1}},
    };
    for (const Case& c : cases) {
        ProgramSession session;
        for (int notch : c.notches) session.machine.Wheel(12, 40, notch);
        for (KeyCode k : c.keys) session.machine.Key(k);
        session.machine.Key(kKeyReturn);
        EXPECT_FALSE(session.RunFromStart());
        EXPECT_EQ(session.ps.StateFile, c.file);
        // The state menu is open over the list, on "  Help".
        const TextScreen& s = session.machine.Screen();
        EXPECT_EQ(RowText(s, 10, 29, 52), "  Print Entire State    ") << testing::ScreenDump(s);
        EXPECT_EQ(RowText(s, 13, 29, 34), "  Help");
        EXPECT_EQ(AttrAt(s, 13, 30), 0x07) << "Help is highlighted with the halves of 0x70 swapped";
    }
}

TEST(StateSelection, ReturnToPrevMenuAndEscKeepTheListAndItsStartingHighlight) {
    for (KeyCode leave : {kKeyEsc, kKeyReturn}) {
        ProgramSession session;
        session.machine.Key(kKeyHome);
        session.machine.Key(kKeyReturn);  // Alabama
        if (leave == kKeyReturn) {
            session.machine.Key(kKeyHome);
            session.machine.Key(kKeyDown);
            session.machine.Key(kKeyDown);  // "  Return to Prev. Menu"
        }
        session.machine.Key(leave);
        EXPECT_FALSE(session.RunFromStart());
        const TextScreen& s = session.machine.Screen();
        EXPECT_EQ(session.tk.windows.count, 1);
        EXPECT_TRUE(IsHighlighted(s, 15, 25)) << "Massachusetts again";
        EXPECT_FALSE(IsHighlighted(s, 7, 8));
        EXPECT_EQ(RowText(s, 10, 23, 38), "  Kansas        ") << "the state menu is gone\n"
                                                          << testing::ScreenDump(s);
    }
}

TEST(StateSelection, ViewShopsClosesBothMenusAndStartsAtRecordOne) {
    ProgramSession session;
    session.machine.Key(kKeyHome);
    session.machine.Key(kKeyReturn);  // Alabama
    session.machine.Key(kKeyHome);
    session.machine.Key(kKeyDown);    // "  View/Edit/Add Shops"
    session.machine.Key(kKeyReturn);
    EXPECT_FALSE(session.RunFromStart());
    EXPECT_EQ(session.ps.CurrentRecord, 1);
    EXPECT_TRUE(session.dir.Exists("AL.DAT")) << "viewing a state creates its file empty";
    EXPECT_EQ(session.dir.Read("AL.DAT"), "");
    EXPECT_EQ(session.tk.windows.count, 3) << "only the viewer's three windows";
}

TEST(StateSelection, QuitFromTheStateMenuEndsTheProgram) {
    ProgramSession session;
    session.machine.Key(kKeyReturn);  // Massachusetts
    session.machine.Key(kKeyEnd);     // "  Quit Vocatrek"
    session.machine.Key(kKeyReturn);
    EXPECT_TRUE(session.RunFromStart());
    EXPECT_EQ(session.tk.panels.openCount, 0);
}

TEST(StateSelection, GoingRoundTheScreensLeavesTheListAsAtFirst) {
    ProgramSession first;
    EXPECT_FALSE(first.RunFromStart());
    const TextScreen atFirst = first.machine.Screen();

    ProgramSession again;
    for (int round = 0; round < 3; ++round) {
        again.machine.Key(kKeyReturn);  // Massachusetts
        again.machine.Key(kKeyHome);
        again.machine.Key(kKeyDown);
        again.machine.Key(kKeyReturn);  // view
        again.machine.Key(kKeyUp);      // " State Menu" button: back to the states
    }
    EXPECT_FALSE(again.RunFromStart());
    EXPECT_EQ(again.tk.windows.count, 1);
    EXPECT_EQ(again.machine.Screen().bytes, atFirst.bytes) << testing::ScreenDump(again.machine.Screen());
}

// A new data directory: the first state list says where it is and how to
// fill it, until the first key, which works as always; the list never
// says it again in that run.
TEST(StateSelection, ANewDataDirectoryIsToldOnceOnTheFirstStateList) {
    ProgramSession plain;
    EXPECT_FALSE(plain.RunFromStart());
    const TextScreen listAlone = plain.machine.Screen();

    ProgramSession session;
    session.ps.newDataDirectory = "~/.local/share/vocatrek";
    HeadlessMachine& m = session.machine;
    m.Key(kKeyReturn, 1000);  // Massachusetts
    m.Key(kKeyEsc, 2000);     // the state menu: back to the list
    m.Key(kKeyReturn, 3000);
    m.Key(kKeyHome, 3000);
    m.Key(kKeyDown, 3000);
    m.Key(kKeyReturn, 3000);  // view
    m.Key(kKeyUp, 4000);      // " State Menu" button: the list is opened again
    session.machine.recordFrames = true;
    EXPECT_FALSE(session.RunFromStart());
    ASSERT_GE(m.frames.size(), 2u);
    const std::string notice = " No shops yet: Return, View/Edit/Add Shops, Ins; vocatrek import; vocatrek demo ";
    ASSERT_EQ(notice.size(), 80u) << "within the row's margins";
    EXPECT_EQ(RowText(m.frames.front(), 25), notice);
    EXPECT_EQ(AttrAt(m.frames.front(), 25, 1), 94);
    EXPECT_EQ(session.ps.StateFile, "MA.DAT") << "the first key chose Massachusetts";
    for (std::size_t i = 1; i < m.frames.size(); ++i)
        EXPECT_EQ(RowText(m.frames[i], 25).find("No shops yet"), std::string::npos) << "frame " << i;
    EXPECT_EQ(m.Screen().bytes, listAlone.bytes) << testing::ScreenDump(m.Screen());
}

}  // namespace
}  // namespace vocatrek
