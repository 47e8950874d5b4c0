#include <gtest/gtest.h>

#include "app/screens/DeleteEntry.h"
#include "store/records/StateFile.h"
#include "platform/KeyCodes.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/ProgramSession.h"
#include "tests/support/ScreenText.h"

namespace vocatrek {
namespace {

using testing::AttrAt;
using testing::NamesIn;
using testing::RecordFile;
using testing::RowText;
using testing::Shop;

struct DeleteEntryScreen : ::testing::Test {
    testing::ProgramSession s{testing::kAtDesktop};
    HeadlessMachine& machine = s.machine;

    // The menu opens on " Help" (item 2).
    void ChooseDelete() { Keys({kKeyUp, kKeyUp, kKeyReturn}); }
    void Keys(std::initializer_list<KeyCode> keys) { s.Keys(keys); }
    std::optional<EntryPoint> Run() { return s.Run(DeleteEntry); }
    const TextScreen& Screen() { return machine.Screen(); }
    std::vector<std::string> Names() { return NamesIn(s.StateFileBytes()); }
};

TEST_F(DeleteEntryScreen, FormIsShownTwoSecondsBeforeTheMenu) {
    s.ViewRecord({Shop("ACME"), Shop("BETA")}, 2);
    machine.recordFrames = true;
    EXPECT_EQ(Run(), std::nullopt);  // waiting in the menu
    ASSERT_GE(machine.frames.size(), 2u);
    // The first presentation is the pause: the form without the menu.
    const TextScreen& pause = machine.frames.front();
    const bool formAloneAtStart =
        RowText(pause, 8, 19, 22) == "BETA" && RowText(pause, 9, 29, 40) != " Delete this";
    EXPECT_TRUE(formAloneAtStart) << testing::ScreenDump(pause);
    EXPECT_EQ(RowText(pause, 5, 29, 48), " Deleting Job Shops ");
    EXPECT_EQ(RowText(pause, 21, 30, 50), " Record  2   of  2   ");
    EXPECT_EQ(machine.nowMs, 2000);

    s.ExpectMenu(8, "Delete Entry",
                 {" Delete this Job Shop", " Save this Job Shop", " Help", " Boss Key",
                  " Quit Vocatrek"},
                 2);
    // The form still shows round the menu.
    EXPECT_EQ(RowText(Screen(), 15, 12, 17), "PHONE:");
}

TEST_F(DeleteEntryScreen, AKeyEndsTheWaitEarlyAndGoesToTheMenu) {
    s.ViewRecord({Shop("ACME"), Shop("BETA")}, 1);
    machine.Key(kKeyUp, 500);
    EXPECT_EQ(Run(), std::nullopt);
    EXPECT_EQ(machine.nowMs, 500);
    EXPECT_EQ(AttrAt(Screen(), 10, 29), 0x07);  // the Up moved to " Save this Job Shop"
}

TEST_F(DeleteEntryScreen, DeletingMarksTheRecordAndCompactsAtOnce) {
    s.ViewRecord({Shop("ACME"), Shop("BETA"), Shop("ZETA")}, 2);
    bool markedFirst = false;
    s.io.onCall = [&](const testing::IoEvent& e) {
        // When compaction opens its work file, the record is already marked.
        if (e.call == testing::IoCall::Open && e.path == "!!TEMP!!.SRT" && !markedFirst) {
            const std::string bytes = s.StateFileBytes();
            markedFirst = bytes.size() == 3 * 186u && bytes[186 + 185] == 'Y';
        }
    };
    ChooseDelete();
    EXPECT_EQ(Run(), EntryPoint::OpenViewer);
    EXPECT_TRUE(markedFirst);
    EXPECT_EQ(s.StateFileBytes(), RecordFile({Shop("ACME"), Shop("ZETA")}));
    EXPECT_EQ(s.WritesToStateFile(), 1);
    EXPECT_EQ(s.ps.CurrentRecord, 2);
    EXPECT_FALSE(s.ps.channel.IsOpen());
    EXPECT_EQ(s.tk.windows.count, 0);
    EXPECT_EQ(s.tk.panels.openCount, 0);
    EXPECT_EQ(machine.Screen().bytes, s.desktop.bytes);
}

TEST_F(DeleteEntryScreen, DeletingTheLastRecordKeepsTheOthersSorted) {
    s.ViewRecord({Shop("ZETA"), Shop("ACME"), Shop("MIKE")}, 3);
    ChooseDelete();
    EXPECT_EQ(Run(), EntryPoint::OpenViewer);
    EXPECT_EQ(Names(), (std::vector<std::string>{"ACME", "ZETA"}));
    // The viewer lowers it to the new count.
    EXPECT_EQ(s.ps.CurrentRecord, 3);
}

TEST_F(DeleteEntryScreen, DeletingTheOnlyRecordShowsFileNotFoundAndLeavesAnEmptyFile) {
    s.ViewRecord({Shop("ACME")}, 1);
    ChooseDelete();
    EXPECT_EQ(Run(), std::nullopt);
    EXPECT_EQ(RowText(Screen(), 25, 6, 20), "File not found!");

    testing::ProgramSession t{testing::kAtDesktop};
    t.ViewRecord({Shop("ACME")}, 1);
    t.Keys({kKeyUp, kKeyUp, kKeyReturn, kKeySpace});
    EXPECT_EQ(t.Run(DeleteEntry), EntryPoint::OpenViewer);
    EXPECT_TRUE(t.dir.Exists("AL.DAT"));
    EXPECT_EQ(t.StateFileBytes(), "");
    EXPECT_EQ(t.tk.windows.count, 0);
}

TEST_F(DeleteEntryScreen, LockedRecordsAreRefusedAndNothingIsWritten) {
    for (const char* status : {"D", " ", "Y"}) {
        SCOPED_TRACE(std::string("Status '") + status + "'");
        testing::ProgramSession t{testing::kAtDesktop};
        t.ViewRecord({Shop("ACME"), Shop("BETA", status)}, 2);
        const std::string before = t.StateFileBytes();
        t.Keys({kKeyUp, kKeyUp, kKeyReturn});
        EXPECT_EQ(t.Run(DeleteEntry), std::nullopt);
        const testing::ShownText texts[] = {
            {8, 37, " SORRY! ", 0x4F},
            {10, 23, "Sorry, but the Shop in which you are", 0x47},
            {11, 23, "trying to delete has made a donation", 0x47},
            {12, 23, "to Tarrowmaine Software and in      ", 0x47},
            {13, 23, "return, we have made their shop     ", 0x47},
            {14, 23, "totaly un-deletable!!!              ", 0x47},
            {16, 29, " Hit RETURN to Continue ", 0x4E},
        };
        testing::ExpectShown(t.machine.Screen(), texts);

        // Again, to the end: keys other than Return are read and dropped.
        testing::ProgramSession u{testing::kAtDesktop};
        u.ViewRecord({Shop("ACME"), Shop("BETA", status)}, 2);
        for (KeyCode k : {kKeyUp, kKeyUp, kKeyReturn, kKeyF1, kKeyEsc, kKeyReturn, kKeyReturn})
            u.machine.Key(k);
        EXPECT_EQ(u.Run(DeleteEntry), EntryPoint::OpenViewer);
        EXPECT_EQ(u.machine.PendingEvents(), 1u);
        EXPECT_EQ(u.StateFileBytes(), before);
        EXPECT_EQ(u.WritesToStateFile(), 0);
        EXPECT_EQ(u.tk.windows.count, 0);
        EXPECT_EQ(u.tk.panels.openCount, 0);
        EXPECT_EQ(u.machine.Screen().bytes, u.desktop.bytes);
    }
}

TEST_F(DeleteEntryScreen, SaveEscAndTheCornerLeaveTheFileUntouched) {
    struct Way {
        const char* what;
        std::vector<KeyCode> keys;
        bool cornerClick;
    };
    const Way ways[] = {
        {"Save this Job Shop", {kKeyUp, kKeyReturn}, false},
        {"Esc", {kKeyEsc}, false},
        {"upper-left corner", {}, true},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        testing::ProgramSession t{testing::kAtDesktop};
        t.ViewRecord({Shop("ZETA"), Shop("ACME")}, 1);
        const std::string before = t.StateFileBytes();
        for (KeyCode k : way.keys) t.machine.Key(k);
        if (way.cornerClick) t.machine.Click(7, 27);
        EXPECT_EQ(t.Run(DeleteEntry), EntryPoint::OpenViewer);
        EXPECT_EQ(t.StateFileBytes(), before);
        EXPECT_EQ(t.WritesToStateFile(), 0);
        EXPECT_EQ(t.tk.windows.count, 0);
        EXPECT_EQ(t.tk.panels.openCount, 0);
    }
}

TEST_F(DeleteEntryScreen, MouseClickOnDeleteDeletes) {
    s.ViewRecord({Shop("ZETA"), Shop("ACME")}, 1);
    machine.Click(8, 30);  // " Delete this Job Shop", row 9
    EXPECT_EQ(Run(), EntryPoint::OpenViewer);
    EXPECT_EQ(Names(), (std::vector<std::string>{"ACME"}));
}

TEST_F(DeleteEntryScreen, HelpShowsTheAddEntryHelpAndTheMenuComesBackOnHelp) {
    s.ViewRecord({Shop("ACME")}, 1);
    machine.Key(kKeyReturn);  // Help
    EXPECT_EQ(Run(), std::nullopt);
    EXPECT_TRUE(s.ScreenShows("ADD ENTRY OPTIONS")) << s.Dump();

    testing::ProgramSession t{testing::kAtDesktop};
    t.ViewRecord({Shop("ACME")}, 1);
    t.HelpThenBossKey();
    EXPECT_EQ(t.Run(DeleteEntry), std::nullopt);
    EXPECT_EQ(AttrAt(t.machine.Screen(), 11, 29), 0x07);
    EXPECT_EQ(AttrAt(t.machine.Screen(), 12, 29), 0x70);
    EXPECT_EQ(t.WritesToStateFile(), 0);
}

TEST_F(DeleteEntryScreen, QuitWritesNothing) {
    s.ViewRecord({Shop("ZETA"), Shop("ACME")}, 1);
    const std::string before = s.StateFileBytes();
    Keys({kKeyDown, kKeyDown, kKeyReturn});
    EXPECT_EQ(Run(), EntryPoint::QuitProgram);
    EXPECT_EQ(s.StateFileBytes(), before);
    EXPECT_EQ(s.tk.windows.count, 0);
    EXPECT_EQ(s.tk.panels.openCount, 0);
}

TEST_F(DeleteEntryScreen, AfterDeletingTheLastRecordTheViewerShowsTheNewLastOne) {
    s.ChooseState({Shop("ACME"), Shop("BETA"), Shop("ZETA")}, 3);
    machine.Key(kKeyDel);  // " Del Entry "
    ChooseDelete();
    EXPECT_EQ(s.RunScreensFrom(EntryPoint::OpenViewer), std::nullopt);
    EXPECT_EQ(RowText(Screen(), 4, 17, 21), "BETA ") << s.Dump();
    EXPECT_EQ(RowText(Screen(), 16, 27, 27), "2");
    EXPECT_EQ(RowText(Screen(), 16, 35, 35), "2");
    EXPECT_EQ(s.ps.CurrentRecord, 2);
}

TEST_F(DeleteEntryScreen, AfterDeletingTheOnlyRecordTheViewerShowsRecordOneOfNone) {
    s.ChooseState({Shop("ACME")}, 1);
    machine.Key(kKeyDel);
    ChooseDelete();
    machine.Key(kKeySpace);  // ends "File not found!"
    EXPECT_EQ(s.RunScreensFrom(EntryPoint::OpenViewer), std::nullopt);
    EXPECT_EQ(RowText(Screen(), 16, 27, 27), "1") << s.Dump();
    EXPECT_EQ(RowText(Screen(), 16, 35, 35), "0");
    EXPECT_EQ(RowText(Screen(), 4, 17, 20), "    ");
    EXPECT_EQ(s.StateFileBytes(), "");
}

}  // namespace
}  // namespace vocatrek
