// S in the viewer: the form "Record a Contact", its three fields and the
// method menu, the save menu, what is written (the history's line, Last
// Sent for a résumé sent), the viewer on the same shop after the
// re-sort; refusals and the wait for another copy. H in the viewer: the
// shop's history newest first.

#include "app/screens/RecordContact.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include "app/screens/ShopHistoryWindow.h"
#include "app/screens/Viewer.h"
#include "app/widgets/Sorting.h"
#include "text/Cp437.h"
#include "platform/KeyCodes.h"
#include "store/history/ContactHistory.h"
#include "store/history/HistoryChanges.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/OtherCopy.h"
#include "store/history/ShopEdit.h"
#include "tests/support/ProgramSession.h"
#include "tests/support/ScreenText.h"

namespace vocatrek {
namespace {

using testing::ProgramSession;
using testing::Record;
using testing::RowText;
using testing::ScreenDump;

JobShopRecord Sent(const std::string& name, const std::string& date) {
    return Record({.name = name, .address = "1 MAIN ST", .city = "TOWN", .zip = "00001", .phone = "555-0100",
                   .lastSent1 = date.substr(0, 2), .lastSent2 = date.substr(2, 2), .lastSent3 = date.substr(4, 2)});
}

// ZULU first: the file is not in order, so the re-sort after a save
// moves the shop shown to record 3.
struct ContactSession : ProgramSession {
    ContactSession() {
        ChooseState({Sent("ZULU", "      "), Sent("ALPHA", "060126"), Sent("LATER", "123126")}, 1);
    }
    const TextScreen& Screen() { return machine.Screen(); }
    std::string Today() { return ShortDate(LocalDate(machine.Now())); }
    std::optional<EntryPoint> RunViewer() { return RunScreensFrom(EntryPoint::OpenViewer); }
    std::vector<Contact> History() { return ParseContactHistory(dir.Read(kHistoryFile)).contacts; }
    std::string LastSentOf(const std::string& name) {
        for (const JobShopRecord& r : ReadStateFile("AL.DAT"))
            if (r[Field::Name] == FitToWidth(name, 32))
                return r[Field::LastSent1] + "/" + r[Field::LastSent2] + "/" + r[Field::LastSent3];
        return "missing";
    }
};

// The keys that pass the fields after the method menu up to the note:
// Position, Result (its menu), the two lines of the Reference, Person and
// Next.
const std::string kToTheNote = "\r\r\r\r\r\r";

TEST(RecordContact, SShowsTheFormWithTodayAndMailOverTheViewer) {
    ContactSession s;
    s.machine.Type("S");
    EXPECT_EQ(s.RunViewer(), std::nullopt);
    const TextScreen& screen = s.Screen();
    EXPECT_EQ(RowText(screen, 5, 22, 39), " Record a Contact ") << ScreenDump(screen);
    EXPECT_EQ(RowText(screen, 7, 10, 20), "SHOP: ZULU ");
    EXPECT_EQ(RowText(screen, 8, 16, 46), FitToWidth("TOWN", 22) + "    00001");
    EXPECT_EQ(RowText(screen, 10, 10, 23), "DATE: " + s.Today());
    const std::pair<int, const char*> labels[] = {{11, "   METHOD: Mail"}, {12, " POSITION:"}, {13, "   RESULT:"},
                                                  {14, "REFERENCE:"},       {16, "   PERSON:"}, {17, "     NEXT:"},
                                                  {18, "     NOTE:"}};
    for (const auto& [row, text] : labels)
        EXPECT_EQ(RowText(screen, row, 5, 4 + static_cast<int>(std::string_view(text).size())), text) << row;
    EXPECT_EQ(testing::AttrAt(screen, 10, 16), 0x0E) << "the date is being edited";
    EXPECT_TRUE(screen.cursor.visible);
}

TEST(RecordContact, SavingAMailingWritesTheLineSetsLastSentAndTheViewerFollowsTheShop) {
    ContactSession s;
    s.machine.Type("S\r\r" + kToTheNote + "resume v3, CAD designer\r\r");
    EXPECT_EQ(s.RunViewer(), std::nullopt);
    const std::vector<Contact> history = s.History();
    ASSERT_EQ(history.size(), 1u) << ScreenDump(s.Screen());
    EXPECT_EQ(history[0].shop.name, "ZULU");
    EXPECT_EQ(history[0].shopId, ShopIdOf("AL", PackRecord(Sent("ZULU", "      "))));
    EXPECT_EQ(history[0].method, ContactMethod::Mail);
    EXPECT_EQ(history[0].note, "resume v3, CAD designer");
    EXPECT_EQ(ShortDate(history[0].date), s.Today());
    EXPECT_EQ(s.LastSentOf("ZULU"), s.Today());
    EXPECT_EQ(testing::NamesIn(s.dir.Read("AL.DAT")), (std::vector<std::string>{"ALPHA", "LATER", "ZULU"}));
    // The same shop, now record 3, with its new date; row 25 says so.
    EXPECT_EQ(s.ps.CurrentRecord, 3);
    EXPECT_EQ(RowText(s.Screen(), 4, 17, 20), "ZULU") << ScreenDump(s.Screen());
    EXPECT_EQ(RowText(s.Screen(), 12, 40, 47), s.Today());
    EXPECT_EQ(RowText(s.Screen(), 25, 2, 32), "Contact recorded: Mail " + s.Today());
    EXPECT_EQ(s.tk.windows.count, 3) << "the viewer's windows only";
}

// What the office asks: the position, the result from its menu, a
// reference over two lines, the person (the Attention offered) and the
// next step's date.
TEST(RecordContact, TheFormTakesWhatTheOfficeAsks) {
    ContactSession s;
    s.machine.Type("S\r");
    for (int i = 0; i < 6; ++i) s.machine.Key(kKeyDown);  // Online
    s.machine.Type("\rCAD drafter\r");
    s.machine.Key(kKeyDown), s.machine.Key(kKeyDown), s.machine.Key(kKeyDown);  // Interview set
    s.machine.Type("\r" + std::string(40, 'R') + "\rEF-17\r");
    s.machine.Key(kKeyCtrlEnd);
    s.machine.Type("PAT LEE, CHIEF ENGINEER\r01/31/27\rvia the job board\r\r");
    EXPECT_EQ(s.RunViewer(), std::nullopt);
    const std::vector<Contact> history = s.History();
    ASSERT_EQ(history.size(), 1u) << ScreenDump(s.Screen());
    EXPECT_EQ(history[0].method, ContactMethod::Online);
    EXPECT_EQ(history[0].position, "CAD drafter");
    EXPECT_EQ(history[0].result, ContactResult::InterviewSet);
    EXPECT_EQ(history[0].reference, std::string(40, 'R') + "EF-17");
    EXPECT_EQ(history[0].person, "PAT LEE, CHIEF ENGINEER");
    EXPECT_EQ(history[0].next, (CalendarDate{2027, 1, 31}));
    EXPECT_EQ(history[0].note, "via the job board");
    EXPECT_EQ(s.LastSentOf("ZULU"), "  /  /  ") << "no résumé by mail, fax or e-mail";

    // The Person left as offered is the shop's Attention.
    ContactSession offered;
    offered.machine.Type("S\r\r" + kToTheNote + "\r\r");
    offered.RunViewer();
    ASSERT_EQ(offered.History().size(), 1u);
    EXPECT_EQ(offered.History()[0].person, offered.History()[0].attention);
}

TEST(RecordContact, TheMethodMenuChoosesByKeyOrClickAndOnlyAResumeSentSetsLastSent) {
    struct Case {
        const char* what;
        std::function<void(HeadlessMachine&)> choose;  // in the method menu
        ContactMethod method;
        std::string lastSent;  // of ALPHA ("" for today)
    } cases[] = {
        {"Phone by the arrows", [](HeadlessMachine& m) { m.Key(kKeyDown), m.Key(kKeyDown), m.Key(kKeyDown), m.Key(kKeyReturn); },
         ContactMethod::Phone, "06/01/26"},
        // The menu's inside starts at row 11, column 29: E-mail is its third row.
        {"E-mail by a click", [](HeadlessMachine& m) { m.Click(12, 30); }, ContactMethod::Email, ""},
        {"Interview by the wheel", [](HeadlessMachine& m) {
             for (int i = 0; i < 5; ++i) m.Wheel(12, 30, 1);
             m.Key(kKeyReturn);
         }, ContactMethod::Interview, "06/01/26"},
        {"Activity by the arrows", [](HeadlessMachine& m) {
             for (int i = 0; i < 7; ++i) m.Key(kKeyDown);
             m.Key(kKeyReturn);
         }, ContactMethod::Activity, "06/01/26"},
    };
    for (const Case& c : cases) {
        ContactSession s;
        s.ps.CurrentRecord = 2;  // ALPHA
        s.machine.Type("s\r");
        c.choose(s.machine);
        s.machine.Type(kToTheNote + "\r\r");
        EXPECT_EQ(s.RunViewer(), std::nullopt) << c.what;
        const std::vector<Contact> history = s.History();
        ASSERT_EQ(history.size(), 1u) << c.what << "\n" << ScreenDump(s.Screen());
        EXPECT_EQ(history[0].method, c.method) << c.what;
        EXPECT_EQ(s.LastSentOf("ALPHA"), c.lastSent.empty() ? s.Today() : c.lastSent) << c.what;
    }

    // A later date held stays.
    ContactSession later;
    later.ps.CurrentRecord = 3;
    later.machine.Type("S\r\r" + kToTheNote + "\r\r");
    later.RunViewer();
    EXPECT_EQ(later.LastSentOf("LATER"), "12/31/26");
    EXPECT_EQ(later.History().size(), 1u);
}

// Esc in any field or menu of the form leaves it, nothing recorded and
// row 25 saying so; Up goes back a field; Cancel leaves too.
TEST(RecordContact, EscFromEveryFieldLeavesTheFormAndNothingIsRecorded) {
    // The keys that reach each field of the form, from S on.
    const std::vector<std::string> reach = {"S", "S\r", "S\r\r", "S\r\r\r", "S\r\r\r\r", "S\r\r\r\r\r",
                                            "S\r\r\r\r\r\r", "S\r\r\r\r\r\r\r", "S\r\r\r\r\r\r\r\r",
                                            "S\r\r\r\r\r\r\r\r\r"};
    const char* fields[] = {"date", "method", "position", "result", "reference", "its second line",
                            "person", "next", "note", "save menu"};
    for (std::size_t k = 0; k < reach.size(); ++k) {
        SCOPED_TRACE(fields[k]);
        ContactSession s;
        s.machine.Type(reach[k]);
        s.machine.Key(kKeyEsc);
        EXPECT_EQ(s.RunViewer(), std::nullopt);
        EXPECT_FALSE(s.dir.Exists(kHistoryFile));
        EXPECT_EQ(s.LastSentOf("ZULU"), "  /  /  ");
        EXPECT_EQ(s.tk.windows.count, 3) << ScreenDump(s.Screen());
        EXPECT_EQ(RowText(s.Screen(), 25, 2, 17), std::string(kNothingRecordedMessage)) << ScreenDump(s.Screen());
    }
    // Up from the position back to the method menu, which chooses again.
    ContactSession up;
    up.machine.Type("S\r\r");
    up.machine.Key(kKeyUp);
    up.machine.Key(kKeyDown), up.machine.Key(kKeyDown), up.machine.Key(kKeyDown);  // Phone
    up.machine.Type("\r" + kToTheNote + "\r\r");
    up.RunViewer();
    ASSERT_EQ(up.History().size(), 1u) << ScreenDump(up.Screen());
    EXPECT_EQ(up.History()[0].method, ContactMethod::Phone);
    // Cancel in the save menu.
    ContactSession cancel;
    cancel.machine.Type("S\r\r" + kToTheNote + "\r");
    cancel.machine.Key(kKeyDown);
    cancel.machine.Key(kKeyReturn);
    cancel.RunViewer();
    EXPECT_FALSE(cancel.dir.Exists(kHistoryFile));
    EXPECT_EQ(RowText(cancel.Screen(), 25, 2, 17), std::string(kNothingRecordedMessage));
}

TEST(RecordContact, ADateTheCalendarLacksOrAfterTodayIsToldAtSaveAndAskedAgain) {
    ContactSession s;
    s.machine.Type("S13/45/26\r\r" + kToTheNote + "\r\r");  // the fields, then Save Contact
    EXPECT_EQ(s.RunViewer(), std::nullopt);
    EXPECT_EQ(RowText(s.Screen(), 25, 6, 36), "Not a date (MM/DD/YY): 13/45/26") << ScreenDump(s.Screen());
    EXPECT_EQ(RowText(s.Screen(), 10, 16, 23), "13/45/26") << ScreenDump(s.Screen());  // the date, to be mended
    EXPECT_FALSE(s.dir.Exists(kHistoryFile));

    const CalendarDate tomorrow = DateFromDays(DaysFromEpoch(LocalDate(s.machine.Now())) + 1);
    ContactSession later;
    later.machine.Type("S" + ShortDate(tomorrow) + "\r\r" + kToTheNote + "\r\r");
    later.RunViewer();
    EXPECT_NE(RowText(later.Screen(), 25).find(AfterTodayMessage(tomorrow)), std::string::npos)
        << ScreenDump(later.Screen());
    EXPECT_EQ(AfterTodayMessage({2027, 1, 7}), "01/07/27 is after today: record it once it is made");
    EXPECT_FALSE(later.dir.Exists(kHistoryFile));

    ContactSession next;
    next.machine.Type("S\r\r\r\r\r\r\r02/30/27\r\r\r");
    next.RunViewer();
    EXPECT_EQ(RowText(next.Screen(), 25, 6, 36), "Not a date (MM/DD/YY): 02/30/27") << ScreenDump(next.Screen());
    EXPECT_FALSE(next.dir.Exists(kHistoryFile));
}

TEST(RecordContact, ReadOnlyDataAndAnEmptyStateAreRefused) {
    ContactSession s;
    s.ViewRecord({Sent("ZULU", "      ")}, 1);
    s.ps.channel.readOnly = true;
    EXPECT_EQ(s.Run([](ProgramState& ps) { return RecordContactFromViewer(ps); }), std::nullopt);
    EXPECT_EQ(RowText(s.Screen(), 25, 6, 5 + static_cast<int>(kReadOnlyMessage.size())), std::string(kReadOnlyMessage));

    ContactSession empty;
    empty.ViewRecord({}, 1);
    EXPECT_EQ(empty.Run([](ProgramState& ps) { return RecordContactFromViewer(ps); }), std::nullopt);
    EXPECT_EQ(RowText(empty.Screen(), 25, 6, 35), "No shop here yet: Ins adds one");

    // H says the same, not that this shop has no contacts yet.
    ContactSession emptyHistory;
    emptyHistory.ViewRecord({}, 1);
    emptyHistory.Run([](ProgramState& ps) {
        ShowShopHistory(ps);
        return EntryPoint::ViewerCommand;
    });
    EXPECT_EQ(RowText(emptyHistory.Screen(), 25, 6, 35), "No shop here yet: Ins adds one");
}

TEST(RecordContact, AWaitForAnotherCopyIsShownAsASaveShowsItAndEscGivesUp) {
    ContactSession s;
    testing::OtherCopy other;
    s.machine.Type("S\r\r" + kToTheNote + "\r\r");
    s.machine.Key(kKeyEsc, 400);
    std::vector<std::string> rows;
    s.io.onCall = [&](const testing::IoEvent& e) {
        if (e.call == testing::IoCall::Flock) rows.push_back(RowText(s.Screen(), 25));
    };
    EXPECT_EQ(s.RunViewer(), std::nullopt);
    ASSERT_GE(rows.size(), 7u);
    EXPECT_NE(rows[6].find(kWaitingMessage), std::string::npos) << rows[6];
    EXPECT_NE(RowText(s.Screen(), 25).find(kGaveUpSavingMessage), std::string::npos) << ScreenDump(s.Screen());
    EXPECT_FALSE(s.dir.Exists(kHistoryFile));
    EXPECT_EQ(RowText(s.Screen(), 4, 17, 20), "ZULU") << "the viewer again";
}

TEST(ShopHistory, HListsTheShopsContactsNewestFirstAndNoneIsSaid) {
    ContactSession s;
    const RecordBytes zulu = PackRecord(Sent("ZULU", "      "));
    const RecordBytes alpha = PackRecord(Sent("ALPHA", "060126"));
    const std::pair<CalendarDate, ContactMethod> contacts[] = {
        {{2026, 11, 2}, ContactMethod::Mail}, {{2026, 12, 20}, ContactMethod::Phone}, {{2026, 12, 1}, ContactMethod::Interview}};
    for (const auto& [date, method] : contacts)
        AppendContact(s.io, ContactWith("AL", zulu, date, method, method == ContactMethod::Mail ? "résumé v3"_cp : std::string_view()));
    AppendContact(s.io, ContactWith("AL", alpha, {2026, 12, 24}, ContactMethod::Fax, "not ZULU's"));
    s.machine.Type("H");
    EXPECT_EQ(s.RunViewer(), std::nullopt);
    const TextScreen& screen = s.Screen();
    EXPECT_NE(RowText(screen, 4, 8, 72).find("┤ ZULU ├"), std::string::npos) << ScreenDump(screen);
    EXPECT_EQ(RowText(screen, 5, 9, 40), FitToWidth("12/20/26  Phone", 32));
    EXPECT_EQ(RowText(screen, 6, 9, 40), FitToWidth("12/01/26  Interview", 32));
    EXPECT_EQ(RowText(screen, 7, 9, 40), "11/02/26  Mail      résumé v3   ");
    EXPECT_EQ(RowText(screen, 8, 9, 40), std::string(32, ' '));
    EXPECT_EQ(testing::AttrAt(screen, 6, 9), 30) << "the help text's colours";
    EXPECT_NE(testing::AttrAt(screen, 5, 9), 30) << "the newest highlighted";

    // Esc, and a click on its top-left corner, leave it with the viewer as
    // it was.
    ContactSession first;
    EXPECT_EQ(first.RunViewer(), std::nullopt);
    for (bool click : {false, true}) {
        ContactSession again;
        for (const auto& [date, method] : contacts) AppendContact(again.io, ContactWith("AL", zulu, date, method, ""));
        again.machine.Type("h");
        if (click)
            again.machine.Click(3, 7);
        else
            again.machine.Key(kKeyEsc);
        EXPECT_EQ(again.RunViewer(), std::nullopt);
        EXPECT_EQ(again.Screen().bytes, first.Screen().bytes) << click << "\n" << ScreenDump(again.Screen());
    }

    ContactSession none;
    none.ps.CurrentRecord = 3;
    none.machine.Type("H");
    EXPECT_EQ(none.RunViewer(), std::nullopt);
    EXPECT_EQ(RowText(none.Screen(), 25, 2, 63), std::string(kNoContactsMessage));
}

// S in a second copy on a shop the first has renamed since it was shown:
// found by its bytes under the lock, it is not there, and nothing is
// recorded under the name it no longer has.
TEST(RecordContact, AShopRenamedInAnotherWindowIsSaidAndNothingIsRecorded) {
    ContactSession s;
    s.machine.Type("S\r\r" + kToTheNote + "\r");
    // The other copy renames ZULU while this one fills the form.
    s.machine.Key(kKeyReturn);  // "  Save Contact"
    s.io.onCall = [&, done = false](const testing::IoEvent& e) mutable {
        if (done || e.call != testing::IoCall::Flock) return;
        done = true;
        JobShopRecord renamed = Sent("ZULU WORKS", "      ");
        PosixFileIo other;
        ASSERT_EQ(SaveShopEdit(other, "AL.DAT", 1, PackRecord(Sent("ZULU", "      ")), renamed).change.outcome,
                  ChangeOutcome::Saved);
    };
    EXPECT_EQ(s.RunViewer(), std::nullopt);
    EXPECT_TRUE(s.History().empty());
    EXPECT_NE(RowText(s.Screen(), 25).find(kContactChangedElsewhereMessage), std::string::npos) << ScreenDump(s.Screen());
    EXPECT_EQ(s.LastSentOf("ZULU WORKS"), "  /  /  ");
}

TEST(ShopHistory, TwinsOfOneNameAndZipAreSaidToShareTheirContacts) {
    ProgramSession s{testing::kAtDesktop};
    JobShopRecord twin = Sent("ZULU", "      ");
    twin[Field::Address] = "99 OTHER ST";
    s.ChooseState({Sent("ZULU", "      "), twin, Sent("ALPHA", "060126")}, 1);
    AppendContact(s.io, ContactWith("AL", PackRecord(twin), {2026, 12, 1}, ContactMethod::Phone, "at 99 OTHER ST"));
    s.machine.Type("H");
    EXPECT_EQ(s.RunScreensFrom(EntryPoint::OpenViewer), std::nullopt);
    EXPECT_EQ(RowText(s.machine.Screen(), 5, 9, 63), FitToWidth(TwinsLine(2), 55)) << ScreenDump(s.machine.Screen());
    EXPECT_EQ(TwinsLine(2), "2 shops have this Name and Zip: contacts shown together");
    EXPECT_EQ(RowText(s.machine.Screen(), 6, 9, 40), FitToWidth("12/01/26  Phone     at 99 OTHER ST", 32));
}

// Return on a contact opens it in "Change a Contact", which saves the
// change in place; Del asks and removes; N keeps it. The other lines stay
// as they were.
TEST(ShopHistory, ReturnChangesAContactInPlaceAndDelRemovesOne) {
    const RecordBytes zulu = PackRecord(Sent("ZULU", "      "));
    const Contact older = ContactWith("AL", zulu, {2026, 11, 2}, ContactMethod::Mail, "letter");
    const Contact newer = ContactWith("AL", zulu, {2026, 12, 1}, ContactMethod::Phone, "called");
    auto session = [&](ContactSession& s) {
        AppendContact(s.io, older);
        AppendContact(s.io, newer);
    };
    {
        ContactSession s;
        session(s);
        s.machine.Type("H");
        s.machine.Key(kKeyDown);  // the older
        s.machine.Type("\r");    // Change a Contact, on the date
        s.machine.Type("\r\rDrafter\r");  // the date and Mail kept, a position
        s.machine.Key(kKeyDown);            // Applied
        s.machine.Type("\r\r\r\r\r\r");       // the rest
        s.machine.recordFrames = true;
        s.machine.Key(kKeyReturn, 100);    // Save Contact
        EXPECT_EQ(s.RunViewer(), std::nullopt);
        bool titled = false;
        for (const TextScreen& frame : s.machine.frames)
            titled = titled || RowText(frame, 5, 22, 39) == " Change a Contact ";
        EXPECT_TRUE(titled);
        const std::vector<Contact> history = s.History();
        ASSERT_EQ(history.size(), 2u) << ScreenDump(s.Screen());
        EXPECT_EQ(history[0].position, "Drafter");
        EXPECT_EQ(history[0].result, ContactResult::Applied);
        EXPECT_EQ(history[0].note, "letter");
        EXPECT_EQ(history[1].note, "called");
        EXPECT_NE(RowText(s.Screen(), 25).find("Contact changed"), std::string::npos) << ScreenDump(s.Screen());
    }
    for (const char answer : {'n', 'y'}) {
        ContactSession s;
        session(s);
        s.machine.Type("H");
        s.machine.Key(kKeyDel);  // the newest
        s.machine.recordFrames = true;
        s.machine.Key(static_cast<KeyCode>(answer), 100);
        EXPECT_EQ(s.RunViewer(), std::nullopt);
        bool asked = false;
        for (const TextScreen& frame : s.machine.frames)
            asked = asked || RowText(frame, 25).find(kRemoveQuestion) != std::string::npos;
        EXPECT_TRUE(asked) << answer;
        const std::vector<Contact> history = s.History();
        ASSERT_EQ(history.size(), answer == 'y' ? 1u : 2u);
        EXPECT_EQ(history[0].note, "letter");
    }
}

// H again on a history unchanged since reads nothing of it: the
// contacts found before are shown again; a line appended since, or the
// file changed, is read.
TEST(ShopHistory, HAgainOnAnUnchangedHistoryReadsNothingOfItAndAChangedOneIsRead) {
    ContactSession s;
    const RecordBytes zulu = PackRecord(Sent("ZULU", "      "));
    const RecordBytes alpha = PackRecord(Sent("ALPHA", "060126"));
    PosixFileIo other;
    for (int k = 0; k < 1200; ++k)
        AppendContact(other, ContactWith("AL", k % 400 == 7 ? zulu : alpha, {2026, 1 + k % 12, 1}, ContactMethod::Mail,
                                         "line " + std::to_string(k)));
    auto readsOfHistory = [&] {
        return s.io.Count(testing::IoCall::Open, kHistoryFile) + s.io.Count(testing::IoCall::ReadAt, kHistoryFile);
    };
    // The first rows of the window as the press showed them.
    std::vector<std::string> listed;
    auto press = [&] {
        s.machine.frames.clear();
        s.machine.recordFrames = true;
        s.machine.Type("H");
        s.machine.Key(kKeyEsc, s.machine.nowMs + 10);  // after the window is shown
        const int before = readsOfHistory();
        EXPECT_EQ(s.RunViewer(), std::nullopt);
        listed.clear();
        for (const TextScreen& frame : s.machine.frames)
            if (RowText(frame, 4, 8, 72).find("┤ ZULU ├") != std::string::npos) {
                listed.clear();
                for (int row = 5; row <= 8; ++row) listed.push_back(RowText(frame, row, 9, 40));
            }
        return readsOfHistory() - before;
    };
    EXPECT_GT(press(), 1) << "the first H opens and reads the file";
    const std::vector<std::string> first = {FitToWidth("12/01/26  Mail      line 407", 32),
                                            FitToWidth("08/01/26  Mail      line 7", 32),
                                            FitToWidth("04/01/26  Mail      line 807", 32), std::string(32, ' ')};
    EXPECT_EQ(listed, first);
    EXPECT_EQ(press(), 0);
    EXPECT_EQ(listed, first);

    AppendContact(other, ContactWith("AL", zulu, {2026, 12, 2}, ContactMethod::Phone, "appended"));
    EXPECT_GT(press(), 1) << "a longer file is read again";
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed[0], FitToWidth("12/02/26  Phone     appended", 32));
    EXPECT_EQ(press(), 0);

    // The same bytes written again in place, their change another.
    const std::string bytes = s.dir.Read(kHistoryFile);
    std::string changed = bytes;
    changed.replace(changed.find("appended"), 8, "replaced");
    s.dir.Write(kHistoryFile, changed);
    struct stat st {};
    ASSERT_EQ(stat(kHistoryFile, &st), 0);
    st.st_mtim.tv_sec -= 1;  // whatever the clock's grain
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, kHistoryFile, times, 0), 0);
    EXPECT_GT(press(), 1) << "a file changed in place is read again";
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed[0], FitToWidth("12/02/26  Phone     replaced", 32));
}

TEST(ShopHistory, AHistoryLongerThanTheWindowsListShowsTheNewestAndCountsTheRest) {
    const RecordBytes shop = PackRecord(Sent("ZULU", "      "));
    struct Case { std::size_t contacts; std::size_t lines; std::string last; } cases[] = {
        {1, 2, ""}, {255, 255, "01/01/26  Mail      "}, {300, 255, "... and 46 older: vocatrek log"}};
    for (const Case& c : cases) {
        std::vector<Contact> contacts(c.contacts, ContactWith("AL", shop, {2026, 1, 1}, ContactMethod::Mail, ""));
        const std::vector<std::string> lines = ContactLines(contacts);
        EXPECT_EQ(lines.size(), c.lines) << c.contacts;
        EXPECT_EQ(lines.back(), c.last) << c.contacts;
    }
}

}  // namespace
}  // namespace vocatrek
