#include <gtest/gtest.h>

#include "app/screens/AddEntry.h"
#include "store/records/StateFile.h"
#include "text/Cp437.h"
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

// Moves from " Help" (item 4, where the add menu opens) to an item.
enum class AddItem {
    SaveAndAddAnother,
    SaveAndReturn,
    AbortAndAddAnother,
    AbortAndReturn,
    Boss,
    Quit
};

struct AddEntryScreen : ::testing::Test {
    testing::ProgramSession s{testing::kAtDesktop};
    HeadlessMachine& machine = s.machine;

    // Types a name into the first field and passes the other eleven.
    void EnterShop(std::string_view name) {
        machine.Type(name);
        for (int i = 0; i < 12; ++i) machine.Key(kKeyReturn);
    }
    void Choose(AddItem item) {
        const int ups[] = {4, 3, 2, 1};
        switch (item) {
            case AddItem::Boss:
                machine.Key(kKeyDown);
                break;
            case AddItem::Quit:
                machine.Key(kKeyDown), machine.Key(kKeyDown);
                break;
            default:
                for (int i = 0; i < ups[static_cast<int>(item)]; ++i) machine.Key(kKeyUp);
        }
        machine.Key(kKeyReturn);
    }
    std::optional<EntryPoint> Run() { return s.Run(AddEntry); }
    const TextScreen& Screen() { return machine.Screen(); }
};

// What a shop typed as just a name is stored as.
JobShopRecord NewShop(const std::string& name, const std::string& state = "AL") {
    JobShopRecord r;
    for (std::string& f : r.fields) f.clear();
    r[Field::Name] = name;
    r[Field::State] = state;
    r[Field::Attention] = "Engineering Placement Mgr ";
    r[Field::Phone] = "None          ";
    r[Field::Fax] = "None          ";
    r[Field::Status] = "N";
    return r;
}

TEST_F(AddEntryScreen, EmptyFormShowsRecordNOfNWithTheStateCodeReady) {
    s.BeforeAdd({Shop("ACME"), Shop("BETA")}, "NY.DAT");
    EXPECT_EQ(Run(), std::nullopt);
    EXPECT_EQ(RowText(Screen(), 5, 30, 47), " Adding Job Shops ");
    EXPECT_EQ(RowText(Screen(), 21, 30, 50), " Record  3   of  3   ");
    EXPECT_EQ(RowText(Screen(), 8, 13, 17), "NAME:");
    EXPECT_EQ(RowText(Screen(), 16, 54, 64), "Sent Resumè");
    // No values are written: the fields are blank, the first one is the
    // editing bar.
    EXPECT_EQ(RowText(Screen(), 8, 19, 50), std::string(32, ' '));
    EXPECT_EQ(AttrAt(Screen(), 8, 19), 0x0E);
    EXPECT_EQ(RowText(Screen(), 10, 42, 43), "  ");
    EXPECT_EQ(AttrAt(Screen(), 10, 42), 0x1C);
    EXPECT_EQ(s.ps.record[Field::State], "NY");
    EXPECT_EQ(RowText(Screen(), 12, 19, 44), std::string(26, ' '));
}

TEST_F(AddEntryScreen, StateCodeComesUpInTheStateField) {
    s.BeforeAdd({}, "NY.DAT");
    for (int i = 0; i < 3; ++i) machine.Key(kKeyReturn);
    EXPECT_EQ(Run(), std::nullopt);
    EXPECT_EQ(RowText(Screen(), 10, 42, 43), "NY");
    EXPECT_EQ(AttrAt(Screen(), 10, 42), 0x0E);
}

TEST_F(AddEntryScreen, FirstShopOfAnEmptyStateIsRecordOne) {
    s.BeforeAdd({});
    EnterShop("acme tooling");
    Choose(AddItem::SaveAndReturn);
    EXPECT_EQ(Run(), EntryPoint::OpenViewer);
    EXPECT_EQ(s.StateFileBytes(), Bytes(NewShop("ACME TOOLING")));
    EXPECT_EQ(s.ps.RecordCount, 1);
    EXPECT_FALSE(s.ps.channel.IsOpen());
    EXPECT_EQ(s.tk.windows.count, 0);
    EXPECT_EQ(s.tk.panels.openCount, 0);
    EXPECT_EQ(machine.Screen().bytes, s.desktop.bytes);
}

TEST_F(AddEntryScreen, EveryFieldTypedIsStoredInPlace) {
    s.BeforeAdd({});
    const char* typed[] = {"acme",     "9 elm st", "utica", "ny", "13501", "ms jones",
                           "555-0101", "555-0102", "cad",   "12", "31",    "99"};
    for (const char* t : typed) {
        machine.Key(kKeyCtrlEnd);  // State comes preset
        machine.Type(t);
        machine.Key(kKeyReturn);
    }
    Choose(AddItem::SaveAndReturn);
    EXPECT_EQ(Run(), EntryPoint::OpenViewer);
    JobShopRecord expected;
    expected[Field::Name] = "ACME";
    expected[Field::Address] = "9 elm st";
    expected[Field::City] = "utica";
    expected[Field::State] = "NY";
    expected[Field::Zip] = "13501";
    expected[Field::Attention] = "ms jones";
    expected[Field::Phone] = "555-0101";
    expected[Field::Fax] = "555-0102";
    expected[Field::Misc] = "cad";
    expected[Field::LastSent1] = "12";
    expected[Field::LastSent2] = "31";
    expected[Field::LastSent3] = "99";
    expected[Field::Status] = "N";
    EXPECT_EQ(s.StateFileBytes(), Bytes(expected));
}

TEST_F(AddEntryScreen, SavedEntriesAreAppendedThenSortedTogether) {
    s.BeforeAdd({Shop("ECHO")});
    s.ps.CurrentRecord = 1;
    // Each Save & Add Another appends at once, in the order added.
    // (the close after each write: the file is also read, and closed, to
    // see whether the shop is listed already).
    std::vector<std::string> afterEach[3];
    int entries = 0;
    bool written = false;
    s.io.onCall = [&](const testing::IoEvent& e) {
        if (e.call == testing::IoCall::WriteAt && e.path == "AL.DAT") written = true;
        if (e.call == testing::IoCall::Close && e.path == "AL.DAT" && written && entries < 3) {
            afterEach[entries++] = NamesIn(s.StateFileBytes());
            written = false;
        }
    };
    for (const char* name : {"delta", "alpha", "charlie"}) {
        EnterShop(name);
        Choose(AddItem::SaveAndAddAnother);
    }
    EnterShop("bravo");
    Choose(AddItem::SaveAndReturn);
    EXPECT_EQ(Run(), EntryPoint::OpenViewer);
    s.io.onCall = nullptr;

    EXPECT_EQ(afterEach[0], (std::vector<std::string>{"ECHO", "DELTA"}));
    EXPECT_EQ(afterEach[2], (std::vector<std::string>{"ECHO", "DELTA", "ALPHA", "CHARLIE"}));
    EXPECT_EQ(NamesIn(s.StateFileBytes()),
              (std::vector<std::string>{"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO"}));
    EXPECT_EQ(s.ps.RecordCount, 5);
    EXPECT_EQ(s.ps.CurrentRecord, 1);
    EXPECT_EQ(s.tk.windows.count, 0);
}

TEST_F(AddEntryScreen, FormCountsUpWithEverySavedEntry) {
    s.BeforeAdd({Shop("ECHO")});
    EnterShop("delta");
    Choose(AddItem::SaveAndAddAnother);
    EnterShop("alpha");
    Choose(AddItem::SaveAndAddAnother);
    EXPECT_EQ(Run(), std::nullopt);
    EXPECT_EQ(RowText(Screen(), 21, 30, 50), " Record  4   of  4   ");
    // A fresh form: nothing of the last entry remains.
    EXPECT_EQ(RowText(Screen(), 8, 19, 50), std::string(32, ' '));
    EXPECT_EQ(s.tk.windows.count, 1);
}

TEST_F(AddEntryScreen, EscInTheMenuLeavesEarlierEntriesUnsortedAtTheEnd) {
    s.BeforeAdd({Shop("ECHO")});
    EnterShop("delta");
    Choose(AddItem::SaveAndAddAnother);
    EnterShop("alpha");
    Choose(AddItem::SaveAndAddAnother);
    EnterShop("bravo");  // dropped
    machine.Key(kKeyEsc);
    EXPECT_EQ(Run(), EntryPoint::OpenViewer);
    EXPECT_EQ(NamesIn(s.StateFileBytes()), (std::vector<std::string>{"ECHO", "DELTA", "ALPHA"}));
    EXPECT_EQ(s.tk.windows.count, 0);
    EXPECT_EQ(s.tk.panels.openCount, 0);
}

TEST_F(AddEntryScreen, AbortAndReturnSortsWhatWasSavedBefore) {
    s.BeforeAdd({Shop("ZULU")});
    EnterShop("alpha");
    Choose(AddItem::SaveAndAddAnother);
    EnterShop("mike");  // dropped
    Choose(AddItem::AbortAndReturn);
    EXPECT_EQ(Run(), EntryPoint::OpenViewer);
    EXPECT_EQ(NamesIn(s.StateFileBytes()), (std::vector<std::string>{"ALPHA", "ZULU"}));
}

TEST_F(AddEntryScreen, AbortAndAddAnotherDropsTheEntryAndStartsAgain) {
    s.BeforeAdd({Shop("ZULU")});
    EnterShop("mike");
    Choose(AddItem::AbortAndAddAnother);
    EXPECT_EQ(Run(), std::nullopt);
    EXPECT_EQ(s.StateFileBytes(), RecordFile({Shop("ZULU")}));
    EXPECT_EQ(RowText(Screen(), 21, 30, 50), " Record  2   of  2   ");
    EXPECT_EQ(RowText(Screen(), 8, 19, 22), "    ");
    EXPECT_EQ(s.tk.windows.count, 1);
    EXPECT_EQ(s.tk.panels.openCount, 0);
}

TEST_F(AddEntryScreen, AbortAndReturnOnAnEmptyStateShowsFileNotFoundFirst) {
    s.BeforeAdd({});
    EnterShop("mike");
    Choose(AddItem::AbortAndReturn);
    EXPECT_EQ(Run(), std::nullopt);
    EXPECT_TRUE(s.ScreenShows("File not found!")) << s.Dump();

    testing::ProgramSession t{testing::kAtDesktop};
    t.BeforeAdd({});
    t.machine.Type("mike");
    for (int i = 0; i < 12; ++i) t.machine.Key(kKeyReturn);
    t.machine.Key(kKeyUp);
    t.machine.Key(kKeyReturn);
    t.machine.Type(" ");  // ends the message
    EXPECT_EQ(t.Run(AddEntry), EntryPoint::OpenViewer);
    EXPECT_TRUE(t.dir.Exists("AL.DAT"));
    EXPECT_EQ(t.StateFileBytes(), "");
}

TEST_F(AddEntryScreen, MenuShowsSevenItemsWithHelpHighlighted) {
    s.BeforeAdd({});
    EnterShop("x");
    EXPECT_EQ(Run(), std::nullopt);
    s.ExpectMenu(8, "Add Entry",
                 {" Save & Add Another", " Save & Return to View", " Abort & Add Another",
                  " Abort & Return to View", " Help", " Boss Key", " Quit Vocatrek"},
                 4);
}

TEST_F(AddEntryScreen, HelpShowsTheAddEntryHelpAndBossKeyComesBack) {
    s.BeforeAdd({});
    EnterShop("x");
    machine.Key(kKeyReturn);  // Help
    EXPECT_EQ(Run(), std::nullopt);
    EXPECT_TRUE(s.ScreenShows("ADD ENTRY OPTIONS")) << s.Dump();

    testing::ProgramSession t{testing::kAtDesktop};
    t.BeforeAdd({});
    t.machine.Type("omega");
    for (int i = 0; i < 12; ++i) t.machine.Key(kKeyReturn);
    t.HelpThenBossKey();
    EXPECT_EQ(t.Run(AddEntry), std::nullopt);
    EXPECT_EQ(RowText(t.machine.Screen(), 8, 19, 23), "OMEGA");
    EXPECT_EQ(AttrAt(t.machine.Screen(), 13, 29), 0x07);
    EXPECT_EQ(t.StateFileBytes(), "");
}

TEST_F(AddEntryScreen, QuitDropsTheEntry) {
    s.BeforeAdd({Shop("ZULU")});
    EnterShop("mike");
    Choose(AddItem::Quit);
    EXPECT_EQ(Run(), EntryPoint::QuitProgram);
    EXPECT_EQ(s.StateFileBytes(), RecordFile({Shop("ZULU")}));
    EXPECT_EQ(s.tk.windows.count, 0);
    EXPECT_EQ(s.tk.panels.openCount, 0);
}

TEST_F(AddEntryScreen, MouseChoosesSaveAndReturnAndTheCornerLeaves) {
    s.BeforeAdd({Shop("ZULU")});
    EnterShop("mike");
    machine.Click(9, 30);  // " Save & Return to View", row 10
    EXPECT_EQ(Run(), EntryPoint::OpenViewer);
    EXPECT_EQ(NamesIn(s.StateFileBytes()), (std::vector<std::string>{"MIKE", "ZULU"}));

    testing::ProgramSession t{testing::kAtDesktop};
    t.BeforeAdd({Shop("ZULU")});
    t.machine.Type("mike");
    for (int i = 0; i < 12; ++i) t.machine.Key(kKeyReturn);
    t.machine.Click(7, 27);  // the panel's upper-left corner
    EXPECT_EQ(t.Run(AddEntry), EntryPoint::OpenViewer);
    EXPECT_EQ(t.StateFileBytes(), RecordFile({Shop("ZULU")}));
}

TEST_F(AddEntryScreen, AccentedLettersAreStoredAsCodePageBytes) {
    s.BeforeAdd({});
    EnterShop("café ñu"_cp);
    Choose(AddItem::SaveAndReturn);
    EXPECT_EQ(Run(), EntryPoint::OpenViewer);
    EXPECT_EQ(s.StateFileBytes().substr(0, 7), "CAFé ñU"_cp);
}

TEST_F(AddEntryScreen, AFullStateFileIsRefusedAndNothingWritten) {
    s.BeforeAdd({Shop("ZULU")});
    s.ps.RecordCount = kMaxRecords;
    EXPECT_EQ(Run(), std::nullopt);
    EXPECT_EQ(RowText(Screen(), 25, 6, 44), std::string(kStateFileFullMessage));
    EXPECT_EQ(s.tk.windows.count, 0);

    testing::ProgramSession t{testing::kAtDesktop};
    t.BeforeAdd({Shop("ZULU")});
    t.ps.RecordCount = kMaxRecords;
    t.machine.Type("x");       // ends the message
    t.machine.Type("mike\r");  // must not reach any form
    EXPECT_EQ(t.Run(AddEntry), EntryPoint::OpenViewer);
    EXPECT_EQ(t.StateFileBytes(), RecordFile({Shop("ZULU")}));
    EXPECT_EQ(t.WritesToStateFile(), 0);
    EXPECT_EQ(t.ps.RecordCount, kMaxRecords);
    EXPECT_EQ(t.machine.PendingEvents(), 5u);
    EXPECT_EQ(t.machine.Screen().bytes, t.desktop.bytes);
}

// A state file of count copies of one shop.
std::string ZuluFile(int count) {
    const std::string one = RecordFile({Shop("ZULU")});
    std::string file;
    for (int i = 0; i < count; ++i) file += one;
    return file;
}

TEST_F(AddEntryScreen, TheLastFreeNumberCanStillBeFilledThenTheFormIsRefused) {
    s.BeforeAdd({Shop("ZULU")});
    s.dir.Write("AL.DAT", ZuluFile(kMaxRecords - 1));
    s.ps.RecordCount = kMaxRecords - 1;
    EnterShop("mike");
    Choose(AddItem::SaveAndAddAnother);
    EXPECT_EQ(Run(), std::nullopt);
    EXPECT_EQ(s.ps.RecordCount, kMaxRecords);
    EXPECT_EQ(s.dir.Read("AL.DAT").size(), static_cast<std::size_t>(kMaxRecords) * kRecordBytes);
    EXPECT_EQ(RowText(Screen(), 25, 6, 44), std::string(kStateFileFullMessage));
    EXPECT_EQ(s.tk.windows.count, 0);
}

// Another copy filled the file while this form was open: the count
// remembered from before says there is room, the file says there is not.
TEST_F(AddEntryScreen, AFileFilledMeanwhileRefusesTheSaveAndWritesNothing) {
    const std::string full = ZuluFile(kMaxRecords);
    s.BeforeAdd({Shop("ZULU")});
    s.dir.Write("AL.DAT", full);
    s.ps.RecordCount = 1;
    EnterShop("mike");
    Choose(AddItem::SaveAndReturn);
    machine.Type("x");  // ends the message
    EXPECT_EQ(Run(), EntryPoint::OpenViewer);
    EXPECT_EQ(s.dir.Read("AL.DAT"), full);
    EXPECT_EQ(s.ps.RecordCount, kMaxRecords);
    EXPECT_EQ(s.tk.windows.count, 0);
}

TEST_F(AddEntryScreen, BackInTheViewerTheRecordNumberIsTheOneBefore) {
    s.ChooseState({Shop("BETA"), Shop("ZETA")}, 2);
    machine.Key(kKeyIns);  // " Add Entry "
    EnterShop("alpha");
    Choose(AddItem::SaveAndReturn);
    EXPECT_EQ(s.RunScreensFrom(EntryPoint::OpenViewer), std::nullopt);
    // Record 2 of the sorted file is BETA now, not the new shop.
    EXPECT_EQ(RowText(Screen(), 4, 17, 21), "BETA ") << s.Dump();
    EXPECT_EQ(RowText(Screen(), 16, 27, 27), "2");
    EXPECT_EQ(RowText(Screen(), 16, 35, 35), "3");
}

}  // namespace
}  // namespace vocatrek

namespace vocatrek {
namespace {

// Saving a shop listed already: row 25 names it and a menu asks first.
struct AlreadyListedScreen : AddEntryScreen {
    void SetUp() override {
        s.WriteStateFile("TX.DAT", {testing::Record({.name = "LONE STAR CAD", .city = "AUSTIN", .phone = "713-555-0100"})});
        s.BeforeAdd({testing::Record({.name = "COPPERLINE DESIGN ASSOC.", .city = "SAN JOSE", .zip = "95101"})},
                    "CA.DAT");
    }
    // A new shop's name and zip (and phone), the rest left as it is.
    void EnterShop(std::string_view name, std::string_view zip, std::string_view phone = {}) {
        machine.Type(name);
        for (int i = 0; i < 4; ++i) machine.Key(kKeyReturn);
        machine.Type(zip);
        machine.Key(kKeyReturn), machine.Key(kKeyReturn);
        machine.Type(phone);
        for (int i = 0; i < 6; ++i) machine.Key(kKeyReturn);
    }
    std::string Row25(const TextScreen& screen) { return RowText(screen, 25); }
};

TEST_F(AlreadyListedScreen, TheShopListedIsNamedAndSaveAnywaySavesIt) {
    EnterShop("copperline design assoc.", "95101");
    Choose(AddItem::SaveAndReturn);
    machine.recordFrames = true;
    machine.Key(kKeyUp, 1000);  // to "  Save Anyway", once the question is shown
    machine.Key(kKeyReturn, 1000);
    EXPECT_EQ(Run(), EntryPoint::OpenViewer);
    bool asked = false;
    for (const TextScreen& frame : machine.frames) {
        if (Row25(frame).find("Already listed: CA COPPERLINE DESIGN ASSOC., SAN JOSE") == std::string::npos) continue;
        asked = true;
        EXPECT_NE(RowText(frame, 11, 28, 53).find("Already Listed"), std::string::npos) << testing::ScreenDump(frame);
        EXPECT_EQ(RowText(frame, 12, 29, 52), FitToWidth("  Save Anyway", 24));
        EXPECT_EQ(RowText(frame, 13, 29, 52), FitToWidth("  Back to the Form", 24));
        EXPECT_EQ(AttrAt(frame, 13, 29), 0x07) << "Back to the Form highlighted first";
    }
    EXPECT_TRUE(asked);
    EXPECT_EQ(NamesIn(s.StateFileBytes()), (std::vector<std::string>{"COPPERLINE DESIGN ASSOC.", "COPPERLINE DESIGN ASSOC."}));
}

TEST_F(AlreadyListedScreen, BackToTheFormEditsItAgainAndAnotherNameSavesWithoutAsking) {
    EnterShop("copperline design assoc.", "95101");
    Choose(AddItem::SaveAndReturn);
    machine.Key(kKeyReturn);  // "  Back to the Form"
    // The form again, the fields as typed: a new name, the rest passed.
    machine.Key(kKeyCtrlEnd);
    machine.Type("copperline west");
    for (int i = 0; i < 12; ++i) machine.Key(kKeyReturn);
    Choose(AddItem::SaveAndReturn);
    EXPECT_EQ(Run(), EntryPoint::OpenViewer);
    EXPECT_EQ(NamesIn(s.StateFileBytes()), (std::vector<std::string>{"COPPERLINE DESIGN ASSOC.", "COPPERLINE WEST"}));
}

TEST_F(AlreadyListedScreen, APhoneNumberListedInAnotherStateIsAskedAboutAndEscGoesBack) {
    EnterShop("NEW SHOP", "95000", "(713) 555-0100");
    Choose(AddItem::SaveAndAddAnother);
    machine.recordFrames = true;
    machine.Key(kKeyEsc, 1000);
    EXPECT_EQ(Run(), std::nullopt) << "the form again, waiting in its first field";
    bool asked = false;
    for (const TextScreen& frame : machine.frames)
        asked = asked || Row25(frame).find("Already listed: TX LONE STAR CAD, AUSTIN") != std::string::npos;
    EXPECT_TRUE(asked);
    EXPECT_EQ(NamesIn(s.StateFileBytes()), std::vector<std::string>{"COPPERLINE DESIGN ASSOC."}) << "nothing saved";
    EXPECT_EQ(RowText(Screen(), 8, 19, 26), "NEW SHOP") << "the fields as typed";
}

}  // namespace
}  // namespace vocatrek
