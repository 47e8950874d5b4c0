#include "app/screens/FindInAllStates.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/KeyCodes.h"
#include "tests/support/ProgramSession.h"
#include "tests/support/ScreenText.h"

namespace vocatrek {
namespace {

using testing::AttrAt;
using testing::ProgramSession;
using testing::RowText;
using testing::SampleRecord;
using testing::ScreenDump;

// The list's inside: rows 5..20, columns 9..72; a line is 62 characters.
constexpr int kFirstLine = 5, kLeft = 9, kRight = 72;

std::string Line(std::string_view code, const std::string& name, const std::string& city) {
    return "  " + std::string(code) + "  " + FitToWidth(name, 32) + "  " + FitToWidth(city, 22) +
           "  ";
}

// AL.DAT, MA.DAT and WY.DAT with "ACME" in five shops, one of them
// deleted; no other state file.
struct StatesSession : ProgramSession {
    explicit StatesSession(std::string_view keys) {
        WriteStateFile("AL.DAT", {SampleRecord("ACME ONE"), SampleRecord("BRAVO"),
                                  SampleRecord("ACME GONE", 'Y')});
        WriteStateFile("MA.DAT", {SampleRecord("CHARLIE"), SampleRecord("ACME TWO"),
                                  SampleRecord("ACME TWO B")});
        WriteStateFile("WY.DAT", {SampleRecord("ACME THREE")});
        machine.Type(keys);
    }
    const TextScreen& Screen() { return machine.Screen(); }
};

TEST(FindInAllStates, SlashListsTheShopsOfEveryStateWithTheirCodeNameAndCity) {
    StatesSession s("/acme\r");
    EXPECT_FALSE(s.RunFromStart());
    const TextScreen& screen = s.Screen();
    EXPECT_NE(RowText(screen, 4, kLeft - 1, kRight + 1).find("┤ 4 matches ├"), std::string::npos)
        << ScreenDump(screen);
    const std::string expected[] = {Line("AL", "ACME ONE", "ACME ONE City"),
                                    Line("MA", "ACME TWO", "ACME TWO City"),
                                    Line("MA", "ACME TWO B", "ACME TWO B City"),
                                    Line("WY", "ACME THREE", "ACME THREE City"),
                                    std::string(64, ' ')};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(RowText(screen, kFirstLine + i, kLeft, kRight), expected[i]) << ScreenDump(screen);
    EXPECT_EQ(AttrAt(screen, kFirstLine, kLeft), 0x71) << "the first line highlighted";
    EXPECT_EQ(AttrAt(screen, kFirstLine + 1, kLeft), 0x17);
    EXPECT_FALSE(s.dir.Exists("CA.DAT")) << "no state file is made by a search";
}

TEST(FindInAllStates, ReturnOnAShopOpensTheViewerThereAndNGoesOnInThatState) {
    StatesSession s("/acme\r");
    s.machine.Key(kKeyDown);
    s.machine.Key(kKeyReturn);
    EXPECT_FALSE(s.RunFromStart());
    EXPECT_EQ(s.ps.StateFile, "MA.DAT");
    EXPECT_EQ(s.ps.CurrentRecord, 2);
    EXPECT_EQ(RowText(s.Screen(), 4, 17, 24), "ACME TWO") << ScreenDump(s.Screen());
    EXPECT_EQ(RowText(s.Screen(), 16, 19, 38), " Record 2    of 3   ");
    EXPECT_EQ(s.tk.panels.openCount, 2) << "the viewer's two panels and nothing under them";
    EXPECT_EQ(s.tk.windows.count, 3);

    // The text is kept: n finds the next shop holding it in MA.DAT
    // without asking again.
    StatesSession again("/acme\r");
    again.machine.Key(kKeyDown);
    again.machine.Key(kKeyReturn);
    again.machine.Type("n");
    EXPECT_FALSE(again.RunFromStart());
    EXPECT_EQ(again.ps.CurrentRecord, 3);
    EXPECT_EQ(RowText(again.Screen(), 4, 17, 26), "ACME TWO B");
}

TEST(FindInAllStates, EscLeavesTheListForTheStateListAndEscThereQuits) {
    StatesSession s("/acme\x1b");
    EXPECT_FALSE(s.RunFromStart());
    EXPECT_EQ(s.tk.panels.openCount, 1) << "the state list only";
    EXPECT_EQ(s.tk.windows.count, 1);
    EXPECT_EQ(RowText(s.Screen(), 15, 23, 38), "  Massachusetts ") << ScreenDump(s.Screen());
    EXPECT_NE(AttrAt(s.Screen(), 15, 25), 0x17) << "the state list runs again on Massachusetts";

    StatesSession quits("/acme\x1b\x1b");
    EXPECT_TRUE(quits.RunFromStart());
}

TEST(FindInAllStates, NoShopAnywhereSaysSoAndTheStateListComesBack) {
    struct Case { const char* name; std::string keys; std::string message; } cases[] = {
        {"held by no shop", "/nowhere\r", "Not found: nowhere"},
        {"held only by a deleted shop", "/gone\r", "Not found: gone"},
    };
    for (const Case& c : cases) {
        StatesSession s(c.keys);
        EXPECT_FALSE(s.RunFromStart());
        EXPECT_EQ(RowText(s.Screen(), 25, 6, 5 + static_cast<int>(c.message.size())), c.message)
            << c.name << "\n" << ScreenDump(s.Screen());
    }

    ProgramSession first;
    EXPECT_FALSE(first.RunFromStart());
    for (const char* keys : {"/nowhere\rx", "/acme\x1b", "/\r"}) {
        StatesSession s(keys);
        EXPECT_FALSE(s.RunFromStart());
        EXPECT_EQ(s.Screen().bytes, first.machine.Screen().bytes)
            << keys << ": the state list as at first\n" << ScreenDump(s.Screen());
    }
}

// One bad state file stops nothing else: a FIFO and a directory under
// state files' names are named on the status row, then the others' shops
// are listed.
TEST(FindInAllStates, StateFilesThatCannotBeSearchedAreNamedAndTheOthersListed) {
    for (const char* keys : {"/acme\r", "/acme\r\r"}) {
        StatesSession s(keys);
        ASSERT_EQ(::mkfifo("CA.DAT", 0644), 0);
        ASSERT_EQ(::mkdir("TX.DAT", 0755), 0);
        EXPECT_FALSE(s.RunFromStart());
        if (std::string_view(keys).ends_with("\r\r")) {
            // A key later: the list of the files that could be searched.
            EXPECT_NE(RowText(s.Screen(), 4, kLeft - 1, kRight + 1).find("┤ 4 matches ├"), std::string::npos)
                << ScreenDump(s.Screen());
        } else {
            EXPECT_EQ(RowText(s.Screen(), 25, 6, 36), "Could not search CA.DAT, TX.DAT") << ScreenDump(s.Screen());
        }
    }
}

TEST(FindInAllStates, APassedOverMessageNamesWhatFitsAndCountsTheRest) {
    struct Case {
        std::vector<int> rows;
        std::string text;
    } cases[] = {
        {{4}, "Could not search CA.DAT"},
        {{0, 1, 2, 3}, "Could not search AL.DAT, AK.DAT, AZ.DAT, AR.DAT"},
        {{0, 1, 2, 3, 4}, "Could not search AL.DAT, AK.DAT, AZ.DAT and 2 more"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PassedOverMessage(c.rows), c.text);
        EXPECT_LE(PassedOverMessage(c.rows).size(), 50u);
    }
    std::vector<int> all(52);
    for (int k = 0; k < 52; ++k) all[static_cast<std::size_t>(k)] = k;
    EXPECT_EQ(PassedOverMessage(all), "Could not search AL.DAT, AK.DAT and 50 more");
}

TEST(FindInAllStates, AtMost255ShopsAreListedAndTheTitleSaysWhenThereAreMore) {
    struct Case { int shops; std::string title; int lastRecord; } cases[] = {
        {255, "┤ 255 matches ├", 255}, {256, "┤ first 255 matches ├", 255}, {1, "┤ 1 match ├", 1}};
    for (const Case& c : cases) {
        ProgramSession s;
        std::vector<JobShopRecord> shops;
        for (int i = 1; i <= c.shops; ++i) shops.push_back(SampleRecord("SHOP " + std::to_string(i)));
        s.WriteStateFile("AK.DAT", shops);
        s.machine.Type("/shop\r");
        s.machine.Key(kKeyEnd);
        s.machine.Key(kKeyReturn);
        EXPECT_FALSE(s.RunFromStart());
        EXPECT_EQ(s.ps.CurrentRecord, c.lastRecord) << c.shops << " shops";
        EXPECT_EQ(s.ps.StateFile, "AK.DAT");

        ProgramSession shown;
        shown.WriteStateFile("AK.DAT", shops);
        shown.machine.Type("/shop\r");
        EXPECT_FALSE(shown.RunFromStart());
        EXPECT_NE(RowText(shown.machine.Screen(), 4).find(c.title), std::string::npos)
            << ScreenDump(shown.machine.Screen());
    }
}

// A search that takes a while: TX.DAT (no match) besides the others, and
// every read of a state file takes 40 ms of the virtual clock, so the
// search reaches AL at 40 ms, MA at 80, TX at 120 and WY at 160.
struct SlowSearchSession : StatesSession {
    explicit SlowSearchSession(std::string_view keys) : StatesSession(keys) {
        WriteStateFile("TX.DAT", {SampleRecord("LONE STAR CAD")});
        machine.recordFrames = true;
        io.onCall = [this](const testing::IoEvent& e) {
            if (e.call == testing::IoCall::ReadAt) machine.nowMs += 40;
        };
    }
    // The frames presented with text on row 25 from column 6.
    int FramesSaying(const std::string& text) const {
        int n = 0;
        for (const TextScreen& frame : machine.frames)
            if (RowText(frame, 25, 6, 5 + static_cast<int>(text.size())) == text) ++n;
        return n;
    }
};

TEST(FindInAllStates, ASearchOfMoreThanATenthOfASecondSaysWhichStateItIsIn) {
    EXPECT_EQ(SearchProgressMessage(44), "Searching TX... 44 of 52 states");
    EXPECT_EQ(SearchProgressMessage(0), "Searching AL... 0 of 52 states");

    SlowSearchSession slow("/acme\r");
    EXPECT_FALSE(slow.RunFromStart());
    EXPECT_EQ(slow.FramesSaying("Searching AL"), 0) << "nothing in the first 100 ms";
    EXPECT_EQ(slow.FramesSaying("Searching MA"), 0);
    EXPECT_GE(slow.FramesSaying("Searching TX... 44 of 52 states"), 1);
    EXPECT_GE(slow.FramesSaying("Searching WY... 51 of 52 states"), 1);
    for (const TextScreen& frame : slow.machine.frames) {
        if (RowText(frame, 25, 6, 14) != "Searching") continue;
        EXPECT_EQ(RowText(frame, 25, 1, 5), "     ");
        for (int col = 1; col <= 80; ++col) ASSERT_EQ(AttrAt(frame, 25, col), 94) << col;
    }
    // The progress leaves no trace: the list as a quick search shows it.
    StatesSession quick("/acme\r");
    quick.WriteStateFile("TX.DAT", {SampleRecord("LONE STAR CAD")});
    quick.machine.recordFrames = true;
    EXPECT_FALSE(quick.RunFromStart());
    EXPECT_TRUE(slow.Screen() == quick.Screen()) << ScreenDump(slow.Screen());
    for (const TextScreen& frame : quick.machine.frames)
        EXPECT_NE(RowText(frame, 25, 6, 14), "Searching") << "a quick search shows nothing";
}

TEST(FindInAllStates, EscDuringTheSearchStopsItAndSaysSoWithoutTheShopsFoundSoFar) {
    ProgramSession first;
    EXPECT_FALSE(first.RunFromStart());

    // Esc typed at 110 ms is read at TX, before TX and WY are searched.
    SlowSearchSession s("/acme\r");
    s.machine.Key(kKeyEsc, 110);
    EXPECT_FALSE(s.RunFromStart());
    EXPECT_EQ(RowText(s.Screen(), 25, 6, 19), "Search stopped") << ScreenDump(s.Screen());
    EXPECT_EQ(RowText(s.Screen(), 25, 65, 75), "Press a key");
    EXPECT_GE(s.FramesSaying("Searching TX... 44 of 52 states"), 1);
    EXPECT_EQ(s.io.Count(testing::IoCall::ReadAt, "WY.DAT"), 0) << "the rest is not searched";
    EXPECT_EQ(s.tk.panels.openCount, 1) << "no list of the shops found before";

    // A key later: the state list as at first, and a new search can follow.
    SlowSearchSession after("/acme\r");
    after.machine.Key(kKeyEsc, 110);
    after.machine.Key(kKeySpace, 110);
    EXPECT_FALSE(after.RunFromStart());
    EXPECT_TRUE(after.Screen() == first.machine.Screen()) << ScreenDump(after.Screen());

    SlowSearchSession again("/acme\r");
    again.machine.Key(kKeyEsc, 110);
    again.machine.Type(" /acme\r", 200);
    EXPECT_FALSE(again.RunFromStart());
    EXPECT_NE(RowText(again.Screen(), 4, kLeft - 1, kRight + 1).find("┤ 4 matches ├"), std::string::npos)
        << ScreenDump(again.Screen());
}

TEST(FindInAllStates, OtherKeysDuringTheSearchAreReadAndItGoesOn) {
    // x at 110 ms is read at TX and dropped; the list follows and is still
    // open (had x reached it, it would be there too, but no Esc ends it).
    SlowSearchSession s("/acme\r");
    s.machine.Type("x", 110);
    EXPECT_FALSE(s.RunFromStart());
    EXPECT_EQ(s.machine.PendingEvents(), 0u);
    EXPECT_NE(RowText(s.Screen(), 4, kLeft - 1, kRight + 1).find("┤ 4 matches ├"), std::string::npos)
        << ScreenDump(s.Screen());
    EXPECT_EQ(s.io.Count(testing::IoCall::ReadAt, "WY.DAT"), 1);

    // A key that comes only later is not waited for: the search never
    // blocks, and the key reaches the list (Esc closes it).
    SlowSearchSession later("/acme\r");
    later.machine.Key(kKeyEsc, 60000);
    int waitsDuringSearch = -1;
    std::int64_t lastStateAtMs = -1;
    later.io.onCall = [&](const testing::IoEvent& e) {
        if (e.call != testing::IoCall::ReadAt) return;
        later.machine.nowMs += 40;
        if (e.path != "WY.DAT") return;
        waitsDuringSearch = later.machine.blockingWaits;
        lastStateAtMs = later.machine.nowMs;
    };
    EXPECT_FALSE(later.RunFromStart());
    EXPECT_EQ(waitsDuringSearch, 0) << "the keys of the prompt were all there: nothing waited for input";
    EXPECT_EQ(lastStateAtMs, 160) << "not 60 s: the Esc was not waited for";
    EXPECT_EQ(later.tk.panels.openCount, 1) << "the list was closed by the Esc at 60 s";
}

}  // namespace
}  // namespace vocatrek
