#include <gtest/gtest.h>

#include "app/screens/EditEntry.h"
#include "store/history/HistoryChanges.h"
#include "store/records/StateFile.h"
#include "platform/KeyCodes.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/ProgramSession.h"
#include "tests/support/ScreenText.h"

namespace vocatrek {
namespace {

using testing::AttrAt;
using testing::Bytes;
using testing::NamesIn;
using testing::RecordFile;
using testing::RowText;
using testing::Shop;

struct EditEntryScreen : ::testing::Test {
    testing::ProgramSession s{testing::kAtDesktop};
    HeadlessMachine& machine = s.machine;

    void PassAllFields() {
        for (int i = 0; i < 12; ++i) machine.Key(kKeyReturn);
    }
    // The menu opens on " Help" (item 2).
    void ChooseKeepChanges() { Keys({kKeyUp, kKeyUp, kKeyReturn}); }
    void ChooseAbortChanges() { Keys({kKeyUp, kKeyReturn}); }
    void Keys(std::initializer_list<KeyCode> keys) { s.Keys(keys); }
    std::optional<EntryPoint> Run() { return s.Run(EditEntry); }
    const TextScreen& Screen() { return machine.Screen(); }
};

TEST_F(EditEntryScreen, ShowsTheRecordInTheFormAndEditsFromName) {
    s.ViewRecord({Shop("ACME"), Shop("BETA"), Shop("ZETA")}, 2);
    EXPECT_EQ(Run(), std::nullopt);  // waiting in the first field
    EXPECT_EQ(RowText(Screen(), 5, 30, 48), " Editing Job Shops ");
    EXPECT_EQ(AttrAt(Screen(), 5, 30), 0x1F);
    EXPECT_EQ(RowText(Screen(), 21, 30, 50), " Record  2   of  3   ");
    EXPECT_EQ(AttrAt(Screen(), 21, 39), 0x1E);
    EXPECT_EQ(AttrAt(Screen(), 21, 43), 0x1F);
    EXPECT_EQ(RowText(Screen(), 8, 13, 23), "NAME: BETA ");
    EXPECT_EQ(AttrAt(Screen(), 8, 19), 0x0E);  // the field being edited
    EXPECT_EQ(RowText(Screen(), 9, 13, 28), "ADDR: 12 MAIN ST");
    EXPECT_EQ(AttrAt(Screen(), 9, 19), 0x17);
    EXPECT_EQ(RowText(Screen(), 10, 19, 49), "SPRINGFIELD            IL 62701");
    EXPECT_EQ(RowText(Screen(), 12, 13, 29), "ATTN: HIRING DESK");
    EXPECT_EQ(RowText(Screen(), 15, 12, 32), "PHONE: (217) 555-0100");
    EXPECT_EQ(AttrAt(Screen(), 15, 19), 0x1C);
    EXPECT_EQ(RowText(Screen(), 15, 58, 61), "Last");
    EXPECT_EQ(RowText(Screen(), 16, 14, 32), "FAX: (217) 555-0199");
    EXPECT_EQ(RowText(Screen(), 16, 54, 64), "Sent Resumè");
    EXPECT_EQ(RowText(Screen(), 18, 13, 30), "MISC: CAD DRAFTING");
    EXPECT_EQ(RowText(Screen(), 18, 55, 62), "01/02/03");
    for (int c = 55; c <= 62; ++c) EXPECT_EQ(AttrAt(Screen(), 18, c), 0x1E) << c;
    EXPECT_TRUE(Screen().cursor.visible);
    EXPECT_EQ(Screen().cursor.row, 7);
    EXPECT_EQ(Screen().cursor.col, 18);
}

TEST_F(EditEntryScreen, LockedRecordsAreRefusedAndNothingIsWritten) {
    for (const char* status : {"D", " ", "Y", "n"}) {
        SCOPED_TRACE(std::string("Status '") + status + "'");
        testing::ProgramSession t{testing::kAtDesktop};
        t.ViewRecord({Shop("ACME"), Shop("BETA", status)}, 2);
        const std::string before = t.StateFileBytes();
        // Other keys are read and dropped; only Return ends the refusal.
        t.machine.Type("x");
        t.machine.Key(kKeyEsc);
        t.machine.Key(kKeyF1);
        t.machine.Key(kKeyReturn);
        EXPECT_EQ(t.Run(EditEntry), EntryPoint::OpenViewer);
        EXPECT_EQ(t.StateFileBytes(), before);
        EXPECT_EQ(t.WritesToStateFile(), 0);
        EXPECT_EQ(t.tk.windows.count, 0);
        EXPECT_EQ(t.machine.Screen().bytes, t.desktop.bytes);
        EXPECT_EQ(t.machine.PendingEvents(), 0u);
    }
}

TEST_F(EditEntryScreen, RefusalWaitsOneSecondThenShowsItsBox) {
    s.ViewRecord({Shop("ACME", "D")}, 1);
    EXPECT_EQ(Run(), std::nullopt);
    EXPECT_EQ(machine.nowMs, 1000);
    const testing::ShownText texts[] = {
        {8, 37, " SORRY! ", 0x4F},
        {10, 23, "Sorry, but the Shop in which you are", 0x47},
        {11, 23, "trying to edit has made a donation  ", 0x47},
        {12, 23, "to Tarrowmaine Software and in      ", 0x47},
        {13, 23, "return, we have made their shop     ", 0x47},
        {14, 23, "totaly un-editable!!!               ", 0x47},
        {16, 29, " Hit RETURN to Continue ", 0x4E},
    };
    testing::ExpectShown(Screen(), texts);
    EXPECT_EQ(RowText(Screen(), 8, 21, 21), "╔");
    EXPECT_EQ(RowText(Screen(), 16, 60, 60), "╝");
}

TEST_F(EditEntryScreen, AKeyEndsTheRefusalWaitEarlyAndIsThenDropped) {
    s.ViewRecord({Shop("ACME", "D")}, 1);
    machine.Type("x", 300);
    EXPECT_EQ(Run(), std::nullopt);
    EXPECT_EQ(machine.nowMs, 300);
    EXPECT_EQ(machine.PendingEvents(), 0u);
    EXPECT_TRUE(s.ScreenShows("totaly un-editable!!!"));
}

TEST_F(EditEntryScreen, KeepChangesOnAnUnchangedRecordStillRewritesAndSorts) {
    s.ViewRecord({Shop("ZETA"), Shop("ACME")}, 1);
    PassAllFields();
    ChooseKeepChanges();
    machine.Key(kKeyReturn);  // spare: must stay unread
    EXPECT_EQ(Run(), EntryPoint::OpenViewer);
    EXPECT_EQ(s.WritesToStateFile(), 1);
    EXPECT_EQ(s.StateFileBytes(), RecordFile({Shop("ACME"), Shop("ZETA")}));
    EXPECT_FALSE(s.ps.channel.IsOpen());
    EXPECT_EQ(s.ps.CurrentRecord, 1);
    EXPECT_EQ(s.tk.windows.count, 0);
    EXPECT_EQ(s.tk.panels.openCount, 0);
    EXPECT_EQ(machine.Screen().bytes, s.desktop.bytes);
    EXPECT_EQ(machine.PendingEvents(), 1u);
    EXPECT_FALSE(s.dir.Exists("!!TEMP!!.SRT"));
    EXPECT_FALSE(s.dir.Exists("!!DONE!!.SRT"));
}

TEST_F(EditEntryScreen, KeptEditsAreStoredWithStatusNAndResorted) {
    s.ViewRecord({Shop("ACME"), Shop("BETA"), Shop("ZETA")}, 1);
    machine.Key(kKeyCtrlEnd);
    machine.Type("xenon works\r");
    for (int i = 0; i < 4; ++i) machine.Key(kKeyReturn);
    machine.Key(kKeyEsc);  // Attention blank: its default
    for (int i = 0; i < 6; ++i) machine.Key(kKeyReturn);
    ChooseKeepChanges();
    EXPECT_EQ(Run(), EntryPoint::OpenViewer);

    JobShopRecord edited = Shop("XENON WORKS");
    edited[Field::Attention] = "Engineering Placement Mgr ";
    EXPECT_EQ(s.StateFileBytes(), RecordFile({Shop("BETA"), edited, Shop("ZETA")}));
    // The viewer comes back on record 1, which is now another shop.
    EXPECT_EQ(s.ps.CurrentRecord, 1);
}

// The contact history finds a shop by its Id, made from its state, Name
// and Zip: an edit of either gives the shop's lines its new Id, their
// name and the rest as they were on the day; any other edit leaves the
// history as it is.
TEST_F(EditEntryScreen, ANewNameOrZipIsTheShopsNewIdInTheContactHistory) {
    struct Case {
        const char* what;
        int field;  // of the form, from 0 (Name)
        const char* typed;
        ShopKey after;
    };
    const Case cases[] = {
        {"the name", 0, "acme works", {"AL", "ACME WORKS", "62701"}},
        {"the zip", 4, "60601", {"AL", "ACME", "60601"}},
        {"the address", 1, "1 NEW ST", {"AL", "ACME", "62701"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::ProgramSession t{testing::kAtDesktop};
        t.ViewRecord({Shop("ACME"), Shop("BETA")}, 1);
        const Contact acme = ContactWith("AL", PackRecord(Shop("ACME")), {2026, 12, 1}, ContactMethod::Mail, "");
        const Contact beta = ContactWith("AL", PackRecord(Shop("BETA")), {2026, 12, 2}, ContactMethod::Fax, "");
        const std::string history =
            std::string(kHistoryHeader) + "\r\n" + HistoryLine(acme) + HistoryLine(beta) + HistoryLine(acme);
        t.dir.Write(kHistoryFile, history);
        for (int f = 0; f < c.field; ++f) t.machine.Key(kKeyReturn);
        t.machine.Key(kKeyCtrlEnd);
        t.machine.Type(c.typed);
        for (int f = c.field; f < 12; ++f) t.machine.Key(kKeyReturn);
        t.Keys({kKeyUp, kKeyUp, kKeyReturn});  // " Keep Changes"
        EXPECT_EQ(t.Run(EditEntry), EntryPoint::OpenViewer);
        const ContactHistory read = ParseContactHistory(t.dir.Read(kHistoryFile));
        ASSERT_EQ(read.contacts.size(), 3u);
        JobShopRecord now = Shop("ACME");
        now[Field::Name] = c.after.name;
        now[Field::Zip] = c.after.zip;
        EXPECT_EQ(read.contacts[0].shopId, ShopIdOf("AL", PackRecord(now)));
        EXPECT_EQ(read.contacts[0].shop, acme.shop) << "the name of the day";
        Contact betaRead = beta;
        betaRead.line = 3;
        EXPECT_EQ(read.contacts[1], betaRead) << "another shop's line as it was";
        EXPECT_EQ(read.contacts[2].shopId, ShopIdOf("AL", PackRecord(now)));
        if (c.after == acme.shop) {
            EXPECT_EQ(t.dir.Read(kHistoryFile), history);
            EXPECT_EQ(t.io.Count(testing::IoCall::Rename, kHistoryWorkFile), 0);
        }
    }
}

// A rename onto another shop's Name and Zip asks as an add does: Back to
// the Form edits it again, Save Anyway saves the twin.
TEST_F(EditEntryScreen, ARenameOntoAnotherListedShopAsksFirst) {
    for (const bool anyway : {false, true}) {
        SCOPED_TRACE(anyway ? "Save Anyway" : "Back to the Form");
        testing::ProgramSession t{testing::kAtDesktop};
        t.ViewRecord({Shop("ALPHA CAD"), Shop("BETA CAD")}, 1);
        t.machine.Key(kKeyCtrlEnd);
        t.machine.Type("beta cad");
        for (int i = 0; i < 12; ++i) t.machine.Key(kKeyReturn);
        t.Keys({kKeyUp, kKeyUp, kKeyReturn});  // " Keep Changes"
        t.machine.recordFrames = true;
        if (anyway) t.machine.Key(kKeyUp, 1000);  // to "  Save Anyway"
        t.machine.Key(kKeyReturn, 1000);
        const std::optional<EntryPoint> end = t.Run(EditEntry);
        bool asked = false;
        for (const TextScreen& frame : t.machine.frames)
            asked = asked || RowText(frame, 25).find("Already listed: AL BETA CAD, SPRINGFIELD") != std::string::npos;
        EXPECT_TRUE(asked);
        if (anyway) {
            EXPECT_EQ(end, EntryPoint::OpenViewer);
            EXPECT_EQ(NamesIn(t.StateFileBytes()), (std::vector<std::string>{"BETA CAD", "BETA CAD"}));
        } else {
            EXPECT_EQ(end, std::nullopt) << "the form again";
            EXPECT_EQ(NamesIn(t.StateFileBytes()), (std::vector<std::string>{"ALPHA CAD", "BETA CAD"}));
            EXPECT_EQ(RowText(t.machine.Screen(), 8, 19, 26), "BETA CAD") << "the fields as typed";
        }
    }
    // An edit that keeps its own Name and Zip is not asked about.
    testing::ProgramSession t{testing::kAtDesktop};
    t.ViewRecord({Shop("ALPHA CAD"), Shop("BETA CAD")}, 2);
    t.machine.Key(kKeyReturn);
    t.machine.Key(kKeyCtrlEnd);
    t.machine.Type("2 NEW ST");
    for (int i = 1; i < 12; ++i) t.machine.Key(kKeyReturn);
    t.Keys({kKeyUp, kKeyUp, kKeyReturn});
    EXPECT_EQ(t.Run(EditEntry), EntryPoint::OpenViewer);
}

TEST_F(EditEntryScreen, AbortAndEscLeaveTheFileUntouched) {
    const struct {
        const char* what;
        std::vector<KeyCode> keys;
    } ways[] = {
        {"Abort Changes", {kKeyUp, kKeyReturn}},
        {"Esc", {kKeyEsc}},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        testing::ProgramSession t{testing::kAtDesktop};
        t.ViewRecord({Shop("ZETA"), Shop("ACME")}, 1);
        const std::string before = t.StateFileBytes();
        t.machine.Type("CHANGED");
        for (int i = 0; i < 12; ++i) t.machine.Key(kKeyReturn);
        for (KeyCode k : way.keys) t.machine.Key(k);
        EXPECT_EQ(t.Run(EditEntry), EntryPoint::OpenViewer);
        EXPECT_EQ(t.StateFileBytes(), before);
        EXPECT_EQ(t.WritesToStateFile(), 0);
        EXPECT_EQ(t.tk.windows.count, 0);
        EXPECT_EQ(t.tk.panels.openCount, 0);
        EXPECT_EQ(t.machine.Screen().bytes, t.desktop.bytes);
    }
}

TEST_F(EditEntryScreen, MouseChoosesKeepChangesAndTheCornerLeaves) {
    {
        testing::ProgramSession t{testing::kAtDesktop};
        t.ViewRecord({Shop("ZETA"), Shop("ACME")}, 1);
        for (int i = 0; i < 12; ++i) t.machine.Key(kKeyReturn);
        t.machine.Click(9, 30);  // " Keep Changes", row 10
        EXPECT_EQ(t.Run(EditEntry), EntryPoint::OpenViewer);
        EXPECT_EQ(NamesIn(t.StateFileBytes()), (std::vector<std::string>{"ACME", "ZETA"}));
    }
    {
        testing::ProgramSession t{testing::kAtDesktop};
        t.ViewRecord({Shop("ZETA"), Shop("ACME")}, 1);
        const std::string before = t.StateFileBytes();
        for (int i = 0; i < 12; ++i) t.machine.Key(kKeyReturn);
        t.machine.Click(8, 27);  // the panel's upper-left corner
        EXPECT_EQ(t.Run(EditEntry), EntryPoint::OpenViewer);
        EXPECT_EQ(t.StateFileBytes(), before);
    }
}

TEST_F(EditEntryScreen, MenuShowsItsFiveItemsWithHelpHighlighted) {
    s.ViewRecord({Shop("ACME")}, 1);
    PassAllFields();
    EXPECT_EQ(Run(), std::nullopt);
    s.ExpectMenu(9, "Edit Entry",
                 {" Keep Changes", " Abort Changes", " Help", " Boss Key", " Quit Vocatrek"}, 2);
}

TEST_F(EditEntryScreen, HelpItemShowsTheEditEntryHelp) {
    s.ViewRecord({Shop("ACME")}, 1);
    PassAllFields();
    machine.Key(kKeyReturn);  // Help
    EXPECT_EQ(Run(), std::nullopt);
    EXPECT_TRUE(s.ScreenShows("EDIT ENTRY OPTIONS")) << s.Dump();
}

// Omega typed over Zeta, then Help, Esc out of it, Boss Key, Esc out of it.
void EditThenHelpThenBossKey(testing::ProgramSession& s) {
    s.machine.Key(kKeyCtrlEnd);
    s.machine.Type("omega");
    for (int i = 0; i < 12; ++i) s.machine.Key(kKeyReturn);
    s.HelpThenBossKey();
}

TEST_F(EditEntryScreen, AfterHelpAndBossKeyTheMenuStartsOnHelpWithTheEditsShown) {
    s.ViewRecord({Shop("ZETA"), Shop("ACME")}, 1);
    EditThenHelpThenBossKey(s);
    EXPECT_EQ(Run(), std::nullopt);
    EXPECT_EQ(RowText(Screen(), 8, 19, 23), "OMEGA");
    EXPECT_EQ(AttrAt(Screen(), 12, 29), 0x07);  // " Help" highlighted again
    EXPECT_EQ(AttrAt(Screen(), 13, 29), 0x70);
    EXPECT_EQ(s.WritesToStateFile(), 0);
}

TEST_F(EditEntryScreen, EditsSurviveHelpAndBossKeyUntilKept) {
    s.ViewRecord({Shop("ZETA"), Shop("ACME")}, 1);
    EditThenHelpThenBossKey(s);
    ChooseKeepChanges();
    EXPECT_EQ(Run(), EntryPoint::OpenViewer);
    EXPECT_EQ(s.StateFileBytes(), RecordFile({Shop("ACME"), Shop("OMEGA")}));
}

TEST_F(EditEntryScreen, QuitClosesTheStateFileAndWritesNothing) {
    s.ViewRecord({Shop("ZETA"), Shop("ACME")}, 1);
    const std::string before = s.StateFileBytes();
    machine.Type("CHANGED");
    PassAllFields();
    Keys({kKeyDown, kKeyDown, kKeyReturn});
    EXPECT_EQ(Run(), EntryPoint::QuitProgram);
    EXPECT_FALSE(s.ps.channel.IsOpen());
    EXPECT_EQ(s.StateFileBytes(), before);
    EXPECT_EQ(s.tk.windows.count, 0);
    EXPECT_EQ(s.tk.panels.openCount, 0);
}

TEST_F(EditEntryScreen, SavingBoxIsShownWhileTheRecordIsWritten) {
    s.ViewRecord({Shop("ACME")}, 1);
    // Look at the screen at the moment the record reaches the file.
    bool sawBox = false;
    s.io.onCall = [&](const testing::IoEvent& e) {
        if (e.call == testing::IoCall::WriteAt && e.path == "AL.DAT")
            sawBox = RowText(machine.Screen(), 12, 37, 45) == "Saving..." &&
                     AttrAt(machine.Screen(), 12, 37) == 0x4F;
    };
    PassAllFields();
    ChooseKeepChanges();
    EXPECT_EQ(Run(), EntryPoint::OpenViewer);
    EXPECT_TRUE(sawBox);
}

// From the viewer and back: the record number stays, the shop under it may
// change.
TEST_F(EditEntryScreen, AfterAnEditThatMovesTheShopTheViewerShowsTheSameNumber) {
    s.ChooseState({Shop("ACME"), Shop("BETA"), Shop("ZETA")}, 1);
    machine.Key(kKeyHome);  // " Edit Entry"
    machine.Key(kKeyCtrlEnd);
    machine.Type("xenon");
    PassAllFields();
    ChooseKeepChanges();
    EXPECT_EQ(s.RunScreensFrom(EntryPoint::OpenViewer), std::nullopt);
    EXPECT_EQ(RowText(Screen(), 4, 17, 21), "BETA ") << s.Dump();
    EXPECT_EQ(RowText(Screen(), 16, 27, 27), "1");
    EXPECT_EQ(RowText(Screen(), 16, 35, 35), "3");
    EXPECT_EQ(NamesIn(s.StateFileBytes()), (std::vector<std::string>{"BETA", "XENON", "ZETA"}));
}

TEST_F(EditEntryScreen, AbortedEditsAreGoneWhenTheViewerReadsTheRecordAgain) {
    s.ChooseState({Shop("ACME"), Shop("BETA")}, 2);
    machine.Key(kKeyHome);
    machine.Key(kKeyCtrlEnd);
    machine.Type("xenon");
    PassAllFields();
    ChooseAbortChanges();
    EXPECT_EQ(s.RunScreensFrom(EntryPoint::OpenViewer), std::nullopt);
    EXPECT_EQ(RowText(Screen(), 4, 17, 21), "BETA ") << s.Dump();
    EXPECT_EQ(s.ps.record[Field::Name], FitToWidth("BETA", 32));
}

}  // namespace
}  // namespace vocatrek
