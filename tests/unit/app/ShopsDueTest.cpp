// D on the state list: the days asked for on row 25, the shops due of
// every state in the list the find shares (never sent first, then the
// oldest; one long overdue standing out), the viewer opened at the one
// chosen; and P in that list and in the find's: the listed shops printed
// and, after labels or a fax list, recorded as sent today.

#include "app/screens/ShopsDue.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/printing/PrintLayouts.h"
#include "platform/KeyCodes.h"
#include "store/history/CalendarDate.h"
#include "store/history/ContactHistory.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/Printouts.h"
#include "tests/support/ProgramSession.h"
#include "tests/support/ScreenText.h"
#include "tests/support/EnvironmentVars.h"
#include "tests/support/pdf/PdfReadback.h"

namespace vocatrek {
namespace {

using testing::AttrAt;
using testing::IoCall;
using testing::IoEvent;
using testing::ProgramSession;
using testing::Record;
using testing::RecordFile;
using testing::RowText;
using testing::ScreenDump;

// The list's inside: rows 5..20, columns 5..76.
constexpr int kFirstLine = 5, kLeft = 5, kRight = 76;

JobShopRecord Sent(const std::string& name, const std::string& date, const std::string& fax = "None") {
    return Record({.name = name, .address = name.empty() ? "" : "1 MAIN ST", .city = "TOWN", .zip = "00001",
                   .phone = "(205) 555-0100", .fax = fax, .lastSent1 = date.substr(0, 2),
                   .lastSent2 = date.substr(2, 2), .lastSent3 = date.substr(4, 2)});
}

std::string Line(char mark, std::string_view code, const std::string& name, const std::string& sent) {
    return std::string(1, mark) + " " + std::string(code) + "  " + FitToWidth(name, 32) + "  " + FitToWidth("TOWN", 22) +
           "  " + FitToWidth(sent, 8);
}

// Today by the headless clock: 12/25/26.
struct DueSession : ProgramSession {
    DueSession() {
        WriteStateFile("AL.DAT", {Sent("AL NEVER", "      "), Sent("AL OLD", "010226"), Sent("AL MID", "110126"),
                                  Sent("AL RECENT", "121526", "(205) 555-0199")});
        WriteStateFile("TX.DAT", {Sent("TX BAD", "ab  ef"), Sent("TX NEVER", "      ", "(713) 555-0199")});
    }
    const TextScreen& Screen() { return machine.Screen(); }
    std::string Today() { return ShortDate(LocalDate(machine.Now())); }
};

TEST(ShopsDue, DAsksForTheDaysOnRow25TypingReplacesTheThirtyAndEscGoesBack) {
    DueSession asked;
    asked.machine.Type("D");
    EXPECT_FALSE(asked.RunFromStart());
    EXPECT_EQ(RowText(asked.Screen(), 25), "Due after how many days: 30" + std::string(53, ' '))
        << ScreenDump(asked.Screen());

    // 7 days: the shop sent 10 days ago is due too; d works as D.
    DueSession seven;
    seven.machine.Type("d7\r");
    EXPECT_FALSE(seven.RunFromStart());
    EXPECT_NE(RowText(seven.Screen(), 4).find("┤ 6 shops due ├"), std::string::npos) << ScreenDump(seven.Screen());

    ProgramSession first;
    EXPECT_FALSE(first.RunFromStart());
    DueSession left;
    left.machine.Type("D\x1b");
    EXPECT_FALSE(left.RunFromStart());
    EXPECT_EQ(left.Screen().bytes, first.machine.Screen().bytes) << "the state list as at first";

    struct Case { const char* keys; std::string status; } cases[] = {
        {"Dab\r", "Days: a whole number from 0 to 9999"},
        {"D-5\r", "Days: a whole number from 0 to 9999"},
    };
    for (const Case& c : cases) {
        DueSession s;
        s.machine.Type(c.keys);
        EXPECT_FALSE(s.RunFromStart());
        EXPECT_EQ(RowText(s.Screen(), 25, 6, 5 + static_cast<int>(c.status.size())), c.status)
            << c.keys << "\n" << ScreenDump(s.Screen());
    }
}

// The days offered at first are those of `vocatrek due`: the setting
// follow-up-days, else its default; after a list, the days it was asked
// for.
TEST(ShopsDue, TheDaysOfferedAreTheSettingsAtFirstThenTheLastAskedFor) {
    struct Case {
        const char* settings;  // the settings file; null: none
        const char* keys;
        std::string row25;
    } cases[] = {
        {nullptr, "D", "Due after how many days: 30"},
        {"follow-up-days = 45\n", "D", "Due after how many days: 45"},
        {"follow-up-days = 45\n", "D7\r\x1b" "D", "Due after how many days: 7"},
        // A value the check refuses is no setting: the default.
        {"follow-up-days = soon\n", "D", "Due after how many days: 30"},
    };
    for (const Case& c : cases) {
        DueSession s;
        if (c.settings) {
            std::filesystem::create_directories(s.configHome + "/vocatrek");
            s.dir.Write("config/vocatrek/settings", c.settings);
        }
        s.machine.Type(c.keys);
        EXPECT_FALSE(s.RunFromStart());
        EXPECT_EQ(RowText(s.Screen(), 25), c.row25 + std::string(80 - c.row25.size(), ' '))
            << c.keys << "\n" << ScreenDump(s.Screen());
    }
}

TEST(ShopsDue, TheListGoesNeverSentFirstThenTheOldestAndALongOverdueShopStandsOut) {
    DueSession s;
    s.machine.Type("D\r");
    EXPECT_FALSE(s.RunFromStart());
    const TextScreen& screen = s.Screen();
    EXPECT_NE(RowText(screen, 4, kLeft - 1, kRight + 1).find("┤ 5 shops due ├"), std::string::npos)
        << ScreenDump(screen);
    const std::string expected[] = {
        Line(' ', "AL", "AL NEVER", "never"),  Line(' ', "TX", "TX NEVER", "never"),
        Line(' ', "TX", "TX BAD", "ab/  /ef"), Line('!', "AL", "AL OLD", "01/02/26"),
        Line(' ', "AL", "AL MID", "11/01/26"), std::string(72, ' '),
    };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(RowText(screen, kFirstLine + i, kLeft, kRight), expected[i]) << i << "\n" << ScreenDump(screen);
    EXPECT_EQ(AttrAt(screen, kFirstLine, kLeft), 0x71) << "the first line highlighted";
    EXPECT_EQ(AttrAt(screen, kFirstLine + 3, kLeft), 0x1C) << "sent more than 60 days ago";
    EXPECT_EQ(AttrAt(screen, kFirstLine + 4, kLeft), 0x17) << "54 days";

    // The highlight passing over it gives it its colour back.
    DueSession moved;
    moved.machine.Type("D\r");
    for (int i = 0; i < 4; ++i) moved.machine.Key(kKeyDown);
    EXPECT_FALSE(moved.RunFromStart());
    EXPECT_EQ(AttrAt(moved.Screen(), kFirstLine + 3, kLeft), 0x1C);
    EXPECT_EQ(AttrAt(moved.Screen(), kFirstLine + 4, kLeft), 0x71);

    // Every shop sent lately: nothing to list.
    ProgramSession none;
    none.WriteStateFile("AL.DAT", {Sent("AL RECENT", "121526")});
    none.machine.Type("D\r");
    EXPECT_FALSE(none.RunFromStart());
    EXPECT_EQ(RowText(none.machine.Screen(), 25, 6, 52), "No shop due: each was contacted within 30 days ")
        << ScreenDump(none.machine.Screen());
}

TEST(ShopsDue, ReturnOrAClickOpensTheViewerAtTheShopFoundAgainByItsBytes) {
    DueSession keys;
    keys.machine.Type("D\r");
    keys.machine.Key(kKeyDown);
    keys.machine.Key(kKeyReturn);
    EXPECT_FALSE(keys.RunFromStart());
    EXPECT_EQ(keys.ps.StateFile, "TX.DAT");
    EXPECT_EQ(keys.ps.CurrentRecord, 2);
    EXPECT_EQ(RowText(keys.Screen(), 4, 17, 24), "TX NEVER") << ScreenDump(keys.Screen());
    EXPECT_EQ(keys.tk.panels.openCount, 2) << "the viewer's two panels and nothing under them";

    // A click on AL MID, after another copy put AL.DAT in another order.
    DueSession click;
    click.machine.Type("D\r");
    click.machine.Click(kFirstLine + 4 - 1, 20);
    bool reordered = false;
    click.io.onCall = [&](const IoEvent& e) {
        if (!reordered && e.call == IoCall::Close && e.path == "TX.DAT") {
            reordered = true;
            click.WriteStateFile("AL.DAT", {Sent("AL RECENT", "121526", "(205) 555-0199"), Sent("AL MID", "110126"),
                                            Sent("AL NEVER", "      "), Sent("AL OLD", "010226")});
        }
    };
    EXPECT_FALSE(click.RunFromStart());
    EXPECT_EQ(click.ps.StateFile, "AL.DAT");
    EXPECT_EQ(click.ps.CurrentRecord, 2);
    EXPECT_EQ(RowText(click.Screen(), 4, 17, 22), "AL MID") << ScreenDump(click.Screen());
}

// From the list: P, then a run of the print menu (it opens on Help, item 5).
void PrintRun(ProgramSession& s, int run) {
    s.machine.Type("P");
    s.machine.Key(kKeyHome);
    for (int i = 0; i < run; ++i) s.machine.Key(kKeyDown);
    s.machine.Key(kKeyReturn);
}

std::vector<std::string> HistoryLines(ProgramSession& s) {
    std::vector<std::string> lines;
    if (!s.dir.Exists(kHistoryFile)) return lines;
    for (const Contact& c : ParseContactHistory(s.dir.Read(kHistoryFile)).contacts)
        lines.push_back(c.shop.state + " " + c.shop.name + " " + std::string(MethodName(c.method)) + " " +
                        ShortDate(c.date));
    return lines;
}

std::string LastSentOf(ProgramSession& s, const std::string& file, const std::string& name) {
    for (const JobShopRecord& r : s.ReadStateFile(file))
        if (r[Field::Name] == FitToWidth(name, 32)) return r[Field::LastSent1] + "/" + r[Field::LastSent2] + "/" + r[Field::LastSent3];
    return "missing";
}

TEST(ShopsDue, LabelsOfTheListedShopsAreRecordedAsSentByMailWithY) {
    DueSession s;
    s.WriteStateFile("AL.DAT", {Sent("AL NEVER", "      "), Sent("", "010226"), Sent("AL MID", "110126")});
    s.machine.Type("D\r");
    PrintRun(s, 0);
    // The answer comes once the question has been shown.
    s.machine.recordFrames = true;
    s.machine.Type("y", 1000);
    EXPECT_FALSE(s.RunFromStart());

    // Five shops listed, four with an address: four labels and the
    // list-date label.
    const std::vector<std::string> printed = testing::PrintedLines(
        std::string_view(reinterpret_cast<const char*>(s.machine.printed.data()), s.machine.printed.size()));
    EXPECT_EQ(printed.size(), 5u * 6u);
    EXPECT_EQ(printed[0], FitToWidth("AL NEVER", 32));
    EXPECT_EQ(printed[6], FitToWidth("TX NEVER", 32));
    // The question, asked before the key came.
    bool asked = false;
    for (const TextScreen& frame : s.machine.frames)
        asked = asked || RowText(frame, 25).find("Record these 4 shops as sent today by Mail? (Y/N)") != std::string::npos;
    EXPECT_TRUE(asked);

    const std::string today = s.Today();
    // In the list's order.
    EXPECT_EQ(HistoryLines(s), (std::vector<std::string>{"AL AL NEVER Mail " + today, "TX TX NEVER Mail " + today,
                                                         "TX TX BAD Mail " + today, "AL AL MID Mail " + today}));
    EXPECT_EQ(LastSentOf(s, "AL.DAT", "AL NEVER"), today);
    EXPECT_EQ(LastSentOf(s, "TX.DAT", "TX BAD"), today);
    // Listed again as the files are now: the shop without an address only.
    const TextScreen& screen = s.Screen();
    EXPECT_NE(RowText(screen, 4).find("┤ 1 shop due ├"), std::string::npos) << ScreenDump(screen);
    EXPECT_EQ(RowText(screen, 25, 2, 39), "4 contacts recorded: Mail " + today + "    ");
}

TEST(ShopsDue, AFaxListAsksAboutTheShopsWithAFaxNumberAPhoneListAsksNothing) {
    struct Case { int run; const char* answer; std::string question; std::string status; std::size_t recorded; } cases[] = {
        {2, "y", "Record these 2 shops as sent today by Fax? (Y/N)", "2 contacts recorded: Fax ", 2},
        {2, "n", "Record these 2 shops as sent today by Fax? (Y/N)", "Printed 5 shops to LPT1.PRN", 0},
        {1, "", "", "Printed 5 shops to LPT1.PRN", 0},
    };
    for (const Case& c : cases) {
        DueSession s;
        s.WriteStateFile("AL.DAT", {Sent("AL NEVER", "      "), Sent("AL OLD", "010226", "(205) 555-0198"),
                                    Sent("AL MID", "110126")});
        s.machine.Type("D\r");
        PrintRun(s, c.run);
        s.machine.recordFrames = true;
        s.machine.Type(c.answer, 1000);
        EXPECT_FALSE(s.RunFromStart());
        bool asked = false;
        for (const TextScreen& frame : s.machine.frames)
            asked = asked || (!c.question.empty() && RowText(frame, 25).find(c.question) != std::string::npos) ||
                    (c.question.empty() && RowText(frame, 25).find("Record ") != std::string::npos);
        EXPECT_EQ(asked, !c.question.empty()) << c.run << c.answer;
        EXPECT_EQ(HistoryLines(s).size(), c.recorded) << c.run << c.answer;
        EXPECT_NE(RowText(s.Screen(), 25).find(c.status), std::string::npos) << c.run << c.answer << "\n"
                                                                               << ScreenDump(s.Screen());
    }
}

// The recording finds each shop by its bytes under the lock: another copy
// that re-sorted a file after the list was made loses nothing.
TEST(ShopsDue, ShopsAnotherCopyMovedMeanwhileAreRecordedWhereTheyNowAre) {
    DueSession s;
    s.machine.Type("D\r");
    PrintRun(s, 0);
    s.machine.Type("y");
    bool moved = false;
    s.io.onCall = [&](const IoEvent& e) {
        if (!moved && e.call == IoCall::Flock) {
            moved = true;
            s.WriteStateFile("AL.DAT", {Sent("AL RECENT", "121526", "(205) 555-0199"), Sent("AL OLD", "010226"),
                                        Sent("AL MID", "110126"), Sent("AL NEVER", "      ")});
        }
    };
    EXPECT_FALSE(s.RunFromStart());
    const std::string today = s.Today();
    EXPECT_EQ(LastSentOf(s, "AL.DAT", "AL OLD"), today);
    EXPECT_EQ(LastSentOf(s, "AL.DAT", "AL NEVER"), today);
    EXPECT_EQ(LastSentOf(s, "AL.DAT", "AL RECENT"), "12/15/26") << "a shop not listed keeps its date";
    EXPECT_EQ(testing::NamesIn(s.dir.Read("AL.DAT")),
              (std::vector<std::string>{"AL MID", "AL NEVER", "AL OLD", "AL RECENT"}))
        << "re-sorted";
}

TEST(ShopsDue, PInTheFindsListPrintsTheShopsFoundAndAPrinterNotReadyIsTold) {
    DueSession s;
    s.machine.Type("/never\r");
    PrintRun(s, 0);
    s.machine.Type("y");
    EXPECT_FALSE(s.RunFromStart());
    const std::string today = s.Today();
    EXPECT_EQ(HistoryLines(s), (std::vector<std::string>{"AL AL NEVER Mail " + today, "TX TX NEVER Mail " + today}));
    EXPECT_NE(RowText(s.Screen(), 4).find("┤ 2 matches ├"), std::string::npos) << "found again"
                                                                               << ScreenDump(s.Screen());

    DueSession notReady;
    notReady.machine.printerStatus = kPrinterIoError;
    notReady.machine.Type("D\rP");
    EXPECT_FALSE(notReady.RunFromStart());
    EXPECT_EQ(RowText(notReady.Screen(), 25, 6, 26), std::string(kPrinterNotReady));
    EXPECT_TRUE(notReady.machine.printed.empty());
}

// The list holds the first 255 of the shops due; P prints, asks about
// and counts every one of them, read again from the files, and so it
// does in the find's list.
TEST(ShopsDue, PPrintsEveryShopOfTheListsRuleNotOnlyTheFirst255Listed) {
    auto session = [](ProgramSession& s) {
        std::vector<JobShopRecord> shops;
        for (int i = 1; i <= 270; ++i) {
            std::string number = std::to_string(i);
            shops.push_back(Sent("SHOP " + std::string(3 - number.size(), '0') + number, "      "));
        }
        s.WriteStateFile("AL.DAT", shops);
        std::filesystem::create_directories(s.dir.path() + "/config/vocatrek");
        s.dir.Write("config/vocatrek/settings", "paper = letter\n");
        s.ps.environment = testing::EnvironmentFrom({{"XDG_CONFIG_HOME", s.dir.path() + "/config"}});
    };
    auto asked = [](ProgramSession& s, const std::string& question) {
        for (const TextScreen& frame : s.machine.frames)
            if (RowText(frame, 25).find(question) != std::string::npos) return true;
        return false;
    };

    ProgramSession labels;
    session(labels);
    labels.machine.recordFrames = true;
    labels.machine.Type("D\r");
    PrintRun(labels, 0);
    labels.machine.Type("n", 1000);
    EXPECT_FALSE(labels.RunFromStart());
    bool titled = false;
    for (const TextScreen& frame : labels.machine.frames)
        titled = titled || RowText(frame, 4).find("first 255 of 270 shops due") != std::string::npos;
    EXPECT_TRUE(titled);
    const std::vector<std::string> printed = testing::PrintedLines(
        std::string_view(reinterpret_cast<const char*>(labels.machine.printed.data()), labels.machine.printed.size()));
    ASSERT_EQ(printed.size(), 271u * 6u) << "270 labels and the list-date label";
    EXPECT_EQ(printed[269 * 6], FitToWidth("SHOP 270", 32));
    EXPECT_TRUE(asked(labels, "Record these 270 shops as sent today by Mail? (Y/N)"));
    EXPECT_NE(RowText(labels.machine.Screen(), 25).find("Printed 270 shops to LPT1.PRN"), std::string::npos)
        << ScreenDump(labels.machine.Screen());

    // A label sheet of them all, every one recorded with Y.
    ProgramSession sheet;
    session(sheet);
    sheet.machine.Type("D\r");
    PrintRun(sheet, 4);
    sheet.machine.recordFrames = true;
    sheet.machine.Type("y", 1000);
    EXPECT_FALSE(sheet.RunFromStart());
    EXPECT_TRUE(asked(sheet, "Record these 270 shops as sent today by Mail? (Y/N)"));
    EXPECT_EQ(testing::ReadPdfInfo(sheet.dir.Read("LABELS.PDF")).pages, 9) << "30 labels a sheet";
    EXPECT_EQ(HistoryLines(sheet).size(), 270u);

    // The find's list: the first 255 matches listed, 270 phone numbers.
    ProgramSession found;
    session(found);
    found.machine.Type("/shop\r");
    PrintRun(found, 1);
    EXPECT_FALSE(found.RunFromStart());
    const std::string phones(reinterpret_cast<const char*>(found.machine.printed.data()), found.machine.printed.size());
    std::size_t count = 0;
    for (std::size_t at = 0; (at = phones.find("Phone: ", at)) != std::string::npos; ++at) ++count;
    EXPECT_EQ(count, 270u);
    EXPECT_NE(RowText(found.machine.Screen(), 25).find("Printed 270 shops to LPT1.PRN"), std::string::npos)
        << ScreenDump(found.machine.Screen());
}

}  // namespace
}  // namespace vocatrek
