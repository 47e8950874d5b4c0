#include "app/printing/PrintEntireState.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "ListDate.h"
#include "app/printing/PrintLayouts.h"
#include "text/Cp437.h"
#include "platform/KeyCodes.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/Printouts.h"
#include "tests/support/ProgramSession.h"
#include "tests/support/ScreenText.h"
#include "tests/support/TempDirectory.h"
#include "tui/drawing/Panels.h"
#include "tui/Services.h"

namespace vocatrek {
namespace {

using testing::CrLfLines;
using testing::EmptyLines;
using testing::PageFooter;
using testing::PrintedLines;
using testing::PrintedText;
using testing::RowText;

// Items of the sub-menu, from 0.
enum Item { kLabels, kPhones, kFaxes, kAllInfo, kReturn, kHelp, kBossKey, kQuit };
constexpr int kHelpRow = 14;  // the highlighted item's screen row when the menu opens

JobShopRecord FullShop(const std::string& name, const std::string& address,
                       const std::string& city, const std::string& phone,
                       const std::string& fax) {
    // The thirteen fields in file order.
    return {{name, address, city, "OH", "44101", "Personnel", phone, fax, "11", "04", "26",
             "Tool design", "N"}};
}

// Shops "SHOP 01" ... with distinct numbers, for the paged lists.
std::vector<JobShopRecord> NumberedShops(int count) {
    std::vector<JobShopRecord> shops;
    for (int i = 1; i <= count; ++i) {
        char name[16], phone[24], fax[24];
        std::snprintf(name, sizeof name, "SHOP %02d", i);
        std::snprintf(phone, sizeof phone, "(216) 555-%04d", i);
        std::snprintf(fax, sizeof fax, "(216) 556-%04d", i);
        shops.push_back(FullShop(name, "1 LAKE AVE", "CLEVELAND", phone, fax));
    }
    return shops;
}

// The print-entire-state operation over a state file AL.DAT in a fresh
// directory, on a headless machine.
struct Session : testing::BasicProgramSession<testing::PrinterProbe> {
    explicit Session(const std::vector<JobShopRecord>& records) {
        InitToolkit(tk, 4);
        WriteStateFile("AL.DAT", records);
        ps.StateFile = "AL.DAT";
    }

    // Scripts the keys that move the highlight from "  Help" to item and
    // accept it.
    void Choose(int item, std::int64_t atMs = 0) { testing::ChooseFromHelp(machine, kHelp, item, atMs); }

    // The entry point it leaves to, or nullopt when it was still waiting
    // for a key when the script ran out.
    std::optional<EntryPoint> Run() { return testing::RunEntry(PrintEntireState, ps); }
};

TEST(PrintEntireState, PrinterNotReadyShowsTheMessageAndOpensNothing) {
    for (const std::uint8_t status : std::initializer_list<std::uint8_t>{0x98, 0xB0, 0x08, 0x10}) {
        Session s({FullShop("ONE", "1 A ST", "AKRON", "1", "2")});
        std::remove("AL.DAT");
        s.machine.printerStatus = status;
        const TextScreen before = s.machine.Screen();
        s.machine.Key('x', 1000);

        EXPECT_EQ(s.Run(), EntryPoint::StateMenu) << "status " << int(status);
        const TextScreen* asked = s.machine.ScreenBefore(1000);
        ASSERT_NE(asked, nullptr);
        EXPECT_EQ(RowText(*asked, 25, 6, 26), "Printer NOT Ready !!!");
        EXPECT_EQ(RowText(*asked, 8, 28, 53), RowText(before, 8, 28, 53)) << "no menu";
        EXPECT_EQ(s.machine.PendingEvents(), 0u);
        EXPECT_TRUE(s.machine.printed.empty());
        EXPECT_FALSE(s.dir.Exists("AL.DAT")) << "the state file must not be opened";
        EXPECT_FALSE(s.ps.channel.IsOpen());
        EXPECT_EQ(s.tk.windows.count, 0);
        EXPECT_EQ(s.machine.Screen().bytes, before.bytes);
    }
}

TEST(PrintEntireState, SubMenuOpensOnHelpInPanel4AndComesBackOnHelpAfterARun) {
    Session s(NumberedShops(2));
    ASSERT_EQ(s.Run(), std::nullopt);
    const TextScreen& screen = s.machine.Screen();
    EXPECT_EQ(RowText(screen, 8, 28, 53), "╔════════╡ Print ╞═══════╗");
    const char* items[] = {"  Mailing Labels", "  Phone Numbers", "  Fax Numbers",
                           "  All Infomation", "  Return to Prev. Menu", "  Help",
                           "  Boss Key", "  Quit Vocatrek"};
    for (int i = 0; i < 8; ++i) {
        std::string item = items[i];
        item.resize(24, ' ');
        EXPECT_EQ(RowText(screen, 9 + i, 29, 52), item);
    }
    EXPECT_EQ(testing::AttrAt(screen, kHelpRow, 29), 0x07);  // highlight: 112 swapped
    EXPECT_EQ(testing::AttrAt(screen, 13, 29), 112);
    EXPECT_TRUE(PanelIsOpen(s.tk, 4));
    EXPECT_EQ(s.ps.RecordCount, 2);
    EXPECT_TRUE(s.ps.channel.IsOpen());

    // After a run, the menu is shown again from "  Help".
    Session t(NumberedShops(2));
    t.Choose(kPhones);
    ASSERT_EQ(t.Run(), std::nullopt);
    EXPECT_FALSE(t.machine.printed.empty());
    EXPECT_EQ(testing::AttrAt(t.machine.Screen(), kHelpRow, 29), 0x07);
    EXPECT_EQ(testing::AttrAt(t.machine.Screen(), 10, 29), 112);
    EXPECT_EQ(t.tk.windows.count, 1) << "the progress window must be closed";
}

TEST(PrintEntireState, EscAndReturnCloseEverythingTheyOpened) {
    for (bool useEsc : {true, false}) {
        Session s(NumberedShops(1));
        const TextScreen before = s.machine.Screen();
        if (useEsc)
            s.machine.Key(kKeyEsc);
        else
            s.Choose(kReturn);
        EXPECT_EQ(s.Run(), EntryPoint::StateMenu);
        EXPECT_FALSE(s.ps.channel.IsOpen());
        EXPECT_FALSE(PanelIsOpen(s.tk, 4));
        EXPECT_EQ(s.tk.windows.count, 0);
        EXPECT_EQ(s.machine.Screen().bytes, before.bytes);
        EXPECT_TRUE(s.machine.printed.empty());
    }
}

TEST(PrintEntireState, QuitClosesTheStateFileAndForgetsAllPanels) {
    Session s(NumberedShops(1));
    s.Choose(kQuit);
    EXPECT_EQ(s.Run(), EntryPoint::QuitProgram);
    EXPECT_FALSE(s.ps.channel.IsOpen());
    EXPECT_EQ(s.tk.panels.openCount, 0);
    EXPECT_TRUE(s.machine.printed.empty());
}

TEST(PrintEntireState, MailingLabelsSkipEmptyAddressesAndEndWithTheListDateLabel) {
    Session s({
        FullShop("Acme Drafting Services", "1200 Industrial Pkwy", "North Charleston Hghts",
                 "(803) 555-0142", ""),
        FullShop("No Street Shop", "", "Dayton", "(937) 555-0100", ""),
        FullShop("Bay Tool Design", "PO Box 7", "Lodi", "(209) 555-0100", ""),
    });
    s.Choose(kLabels);
    s.machine.Key(kKeyEsc);
    ASSERT_EQ(s.Run(), EntryPoint::StateMenu);
    EXPECT_EQ(PrintedText(s.machine), CrLfLines({
                                          "Acme Drafting Services          ",
                                          "1200 Industrial Pkwy            ",
                                          "North Charleston HghtsOH 44101",
                                          "ATTN: Personnel                 ",
                                          "",
                                          "",
                                          "Bay Tool Design                 ",
                                          "PO Box 7                        ",
                                          "Lodi                  OH 44101",
                                          "ATTN: Personnel                 ",
                                          "",
                                          "",
                                          "This List was Compiled on:",
                                          std::string(kListDate),
                                          "",
                                          "",
                                          "",
                                          "",
                                      }));
}

// After a run the status line says how many shops went where, until the
// next key; a job the spooler refuses is told as a printer that stopped.
TEST(PrintEntireState, AfterARunTheStatusLineSaysHowManyShopsWentWhere) {
    struct Case {
        Item run;
        std::string printer;
        bool refused;
        std::string note;  // "" when "Printer NOT Ready !!!" is told instead
    };
    const Case cases[] = {
        {kPhones, "LPT1.PRN", false, "Printed 3 shops to LPT1.PRN"},
        {kLabels, "LPT1.PRN", false, "Printed 2 shops to LPT1.PRN"},  // one has no address
        {kAllInfo, "PDF/draft", false, "Printed 3 shops to PDF/draft"},
        {kFaxes, "PDF", true, ""},
        // The spool file in full; past the row, its path's end.
        {kPhones, "/home/pat/.local/share/vocatrek/LPT1.PRN", false,
         "Printed 3 shops to /home/pat/.local/share/vocatrek/LPT1.PRN"},
        {kPhones, "/srv/" + std::string(60, 'a') + "/LPT1.PRN", false,
         "Printed 3 shops to ..." + std::string(47, 'a') + "/LPT1.PRN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printer + " " + std::to_string(c.run));
        Session s({FullShop("ONE", "1 A ST", "AKRON", "1", "2"), FullShop("TWO", "", "KENT", "3", "4"),
                   FullShop("THREE", "3 C ST", "SOLON", "5", "6")});
        s.machine.printerName = c.printer;
        s.machine.printJobRefused = c.refused;
        const std::string rowBefore = RowText(s.machine.Screen(), 25);
        s.Choose(c.run);
        if (c.refused) s.machine.Key('x', 1000);  // dismisses the message
        s.machine.Key(kKeyEsc, 2000);              // leaves the sub-menu
        ASSERT_EQ(s.Run(), EntryPoint::StateMenu);
        EXPECT_EQ(s.machine.printJobsFinished, 1);
        const TextScreen* menu = s.machine.ScreenBefore(2000);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(RowText(*menu, 14, 29, 52), "  Help                  ") << "the sub-menu is back";
        if (c.refused) {
            EXPECT_EQ(RowText(*s.machine.ScreenBefore(1000), 25, 6, 26), "Printer NOT Ready !!!");
            EXPECT_EQ(RowText(*menu, 25), rowBefore) << "nothing said to be printed";
        } else {
            std::string row = " " + c.note;
            row.resize(80, ' ');
            EXPECT_EQ(RowText(*menu, 25), row);
        }
        EXPECT_EQ(RowText(s.machine.Screen(), 25), rowBefore) << "the next key took the note down";
    }
}

TEST(PrintEntireState, AnAddressOfControlBytesIsNotEmptyAndPrintsAsSpaces) {
    Session s({FullShop("Tab Shop", std::string("\t\0\x1b", 3), "Dayton", "1", "2")});
    s.Choose(kLabels);
    s.machine.Key(kKeyEsc);
    ASSERT_EQ(s.Run(), EntryPoint::StateMenu);
    std::string expected = CrLfLines({
        "Tab Shop                        ",
        std::string(32, ' '),
        "Dayton                OH 44101",
        "ATTN: Personnel                 ",
        "",
        "",
    });
    ListDateLabel(expected, kListDate);
    EXPECT_EQ(PrintedText(s.machine), expected);
}

TEST(PrintEntireState, LabelsOfAStateWithoutAddressesAreOnlyTheListDateLabel) {
    Session s({FullShop("A", "", "X", "1", "2"), FullShop("B", "", "Y", "3", "4")});
    s.Choose(kLabels);
    s.machine.Key(kKeyEsc);
    ASSERT_EQ(s.Run(), EntryPoint::StateMenu);
    std::string expected;
    ListDateLabel(expected, kListDate);
    EXPECT_EQ(PrintedText(s.machine), expected);
}

TEST(PrintEntireState, PhoneAndFaxListsFillEveryPageTo65Lines) {
    struct Case {
        Item item;
        int records;
        int pages;
    };
    const Case cases[] = {
        {kPhones, 1, 1}, {kPhones, 59, 1}, {kPhones, 60, 2}, {kPhones, 118, 2},
        {kPhones, 119, 3}, {kFaxes, 2, 1}, {kFaxes, 60, 2},
    };
    for (const Case& c : cases) {
        const std::vector<JobShopRecord> shops = NumberedShops(c.records);
        Session s(shops);
        s.Choose(c.item);
        s.machine.Key(kKeyEsc);
        ASSERT_EQ(s.Run(), EntryPoint::StateMenu);

        std::string expected;
        int onPage = 0;
        for (const JobShopRecord& shop : shops) {
            if (c.item == kPhones)
                PhoneLine(expected, shop);
            else
                FaxLine(expected, shop);
            if (++onPage == 59) {
                expected += EmptyLines(4) + PageFooter();
                onPage = 0;
            }
        }
        if (onPage != 0) expected += EmptyLines(63 - onPage) + PageFooter();
        const std::string printed = PrintedText(s.machine);
        EXPECT_EQ(printed, expected) << c.records << " records";
        EXPECT_EQ(PrintedLines(printed).size(), static_cast<std::size_t>(65 * c.pages))
            << c.records << " records";
    }
}

TEST(PrintEntireState, SixtyPhoneLinesGiveASecondPageOfOneLine) {
    Session s(NumberedShops(60));
    s.Choose(kPhones);
    s.machine.Key(kKeyEsc);
    ASSERT_EQ(s.Run(), EntryPoint::StateMenu);
    const std::vector<std::string> lines = PrintedLines(PrintedText(s.machine));
    ASSERT_EQ(lines.size(), 130u);
    EXPECT_EQ(lines[58], "SHOP 59                         .........................Phone: (216) 555-0059");
    EXPECT_EQ(lines[62], "");
    EXPECT_EQ(lines[63], "This List was Compiled on: " + std::string(kListDate));
    EXPECT_EQ(lines[65], "SHOP 60                         .........................Phone: (216) 555-0060");
    for (std::size_t i = 66; i < 128; ++i) EXPECT_EQ(lines[i], "") << "line " << i + 1;
    EXPECT_EQ(lines[128], "This List was Compiled on: " + std::string(kListDate));
    EXPECT_EQ(lines[129], "");
}

TEST(PrintEntireState, AllInformationPrintsThreeRecordsAPage) {
    for (int records : {1, 3, 4, 6, 7}) {
        const std::vector<JobShopRecord> shops = NumberedShops(records);
        Session s(shops);
        s.Choose(kAllInfo);
        s.machine.Key(kKeyEsc);
        ASSERT_EQ(s.Run(), EntryPoint::StateMenu);

        std::string expected;
        int onPage = 0;
        for (const JobShopRecord& shop : shops) {
            AllInfoBlock(expected, shop);
            expected += EmptyLines(5);
            if (++onPage == 3) {
                expected += EmptyLines(9) + PageFooter();
                onPage = 0;
            }
        }
        if (onPage != 0) expected += EmptyLines(63 - 18 * onPage) + PageFooter();
        const std::string printed = PrintedText(s.machine);
        EXPECT_EQ(printed, expected) << records << " records";
        EXPECT_EQ(PrintedLines(printed).size() % 65, 0u) << records << " records";
    }
}

TEST(PrintEntireState, ASecondRunStartsAgainAtRecordOne) {
    const std::vector<JobShopRecord> shops = NumberedShops(3);
    Session s(shops);
    s.Choose(kPhones);
    s.Choose(kFaxes);
    s.machine.Key(kKeyEsc);
    ASSERT_EQ(s.Run(), EntryPoint::StateMenu);
    std::string expected;
    for (const JobShopRecord& shop : shops) PhoneLine(expected, shop);
    expected += EmptyLines(60) + PageFooter();
    for (const JobShopRecord& shop : shops) FaxLine(expected, shop);
    expected += EmptyLines(60) + PageFooter();
    EXPECT_EQ(PrintedText(s.machine), expected);
    EXPECT_EQ(s.machine.writeAttempts, 6) << "one printer test, no test between runs";
}

TEST(PrintEntireState, ProgressWindowCountsEveryRecordOfTheRun) {
    Session s(NumberedShops(3));
    s.Choose(kFaxes);
    ASSERT_EQ(s.Run(), std::nullopt);
    EXPECT_EQ(s.machine.counterRows,
              (std::vector<std::string>{"   Record 1   of 3      ", "   Record 2   of 3      ",
                                        "   Record 3   of 3      "}));
    for (const std::string& row : s.machine.printingRows)
        EXPECT_EQ(row, "       Printing...      ");
}

TEST(PrintEntireState, HelpAndBossKeyLeaveTheStateFileOpenForTheNextRun) {
    const std::vector<JobShopRecord> shops = NumberedShops(2);
    Session s(shops);
    s.Choose(kHelp);
    s.machine.Key(kKeyEsc);  // closes the help
    s.Choose(kBossKey);
    s.machine.Key(kKeyEsc);  // ends the boss key
    s.Choose(kPhones);
    s.machine.Key(kKeyEsc);
    ASSERT_EQ(s.Run(), EntryPoint::StateMenu);
    std::string expected;
    for (const JobShopRecord& shop : shops) PhoneLine(expected, shop);
    expected += EmptyLines(61) + PageFooter();
    EXPECT_EQ(PrintedText(s.machine), expected);
    EXPECT_EQ(s.tk.windows.count, 0);
}

TEST(PrintEntireState, AnEmptyStatePrintsNothingAndSaysSo) {
    for (Item item : {kLabels, kPhones, kFaxes, kAllInfo}) {
        Session s({});
        const std::string statusRow = RowText(s.machine.Screen(), 25);
        s.Choose(item);
        s.machine.Key('x', 1000);  // dismisses the message
        s.Choose(kQuit, 2000);     // the menu is back

        EXPECT_EQ(s.Run(), EntryPoint::QuitProgram);
        const TextScreen* told = s.machine.ScreenBefore(1000);
        ASSERT_NE(told, nullptr);
        EXPECT_EQ(RowText(*told, 25, 6, 42), "No Entries in this State to Print !!!");
        EXPECT_EQ(RowText(*told, 12, 29, 52), "  All Infomation        ") << "no progress window";
        const TextScreen* back = s.machine.ScreenBefore(2000);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(testing::AttrAt(*back, kHelpRow, 29), 0x07);
        EXPECT_EQ(RowText(*back, 25), statusRow);
        EXPECT_EQ(s.machine.writeAttempts, 0);
        EXPECT_TRUE(s.machine.printed.empty());
        EXPECT_EQ(s.ps.RecordCount, 0);
    }
}

TEST(PrintEntireState, APrinterThatStopsEndsTheRunAndTheMenuComesBack) {
    const std::vector<JobShopRecord> shops = NumberedShops(5);
    Session s(shops);
    s.machine.writesBeforeFailure = 2;
    s.Choose(kPhones);
    s.machine.Key('x', 1000);  // dismisses the message
    s.Choose(kQuit, 2000);     // the menu is back and still works

    EXPECT_EQ(s.Run(), EntryPoint::QuitProgram);
    const TextScreen* told = s.machine.ScreenBefore(1000);
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(RowText(*told, 25, 6, 26), "Printer NOT Ready !!!");
    EXPECT_EQ(RowText(*told, 12, 29, 52), "  All Infomation        ")
        << "the progress window must be closed";
    EXPECT_EQ(testing::AttrAt(*s.machine.ScreenBefore(2000), kHelpRow, 29), 0x07);
    EXPECT_EQ(s.machine.writeAttempts, 3) << "nothing is sent after the failed write";
    std::string expected;
    PhoneLine(expected, shops[0]);
    PhoneLine(expected, shops[1]);
    EXPECT_EQ(PrintedText(s.machine), expected);
    EXPECT_FALSE(s.ps.channel.IsOpen());
}

TEST(PrintEntireState, FromTheStateMenuAndBackInAWholeSession) {
    testing::ProgramSession session;
    const std::vector<JobShopRecord> shops = NumberedShops(4);
    session.WriteStateFile("MA.DAT", shops);
    HeadlessMachine& m = session.machine;
    m.Key(kKeyReturn);                              // the state list opens on Massachusetts
    for (int i = 0; i < 3; ++i) m.Key(kKeyUp);      // "  Help" -> "  Print Entire State"
    m.Key(kKeyReturn);
    for (int i = 0; i < 4; ++i) m.Key(kKeyUp);      // "  Help" -> "  Phone Numbers"
    m.Key(kKeyReturn);
    m.Key(kKeyEsc);                                 // back to the state menu
    for (int i = 0; i < 2; ++i) m.Key(kKeyDown);    // "  Help" -> "  Quit Vocatrek"
    m.Key(kKeyReturn);

    ASSERT_TRUE(session.RunFromStart()) << testing::ScreenDump(m.Screen());
    std::string expected;
    for (const JobShopRecord& shop : shops) PhoneLine(expected, shop);
    expected += EmptyLines(59) + PageFooter();
    EXPECT_EQ(PrintedText(m), expected);
    EXPECT_EQ(session.dir.Read("MA.DAT"), testing::RecordFile(shops)) << "printing changes no record";
}

}  // namespace
}  // namespace vocatrek
