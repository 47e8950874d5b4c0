#include "app/printing/PrintEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ListDate.h"
#include "store/records/StateFile.h"
#include "text/Cp437.h"
#include "platform/KeyCodes.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/Printouts.h"
#include "tests/support/ProgramSession.h"
#include "tests/support/ScreenText.h"
#include "tests/support/TempDirectory.h"
#include "tui/drawing/Panels.h"
#include "tui/Services.h"
#include "tui/drawing/WindowStack.h"

namespace vocatrek {
namespace {

using testing::CrLfLines;
using testing::EmptyLines;
using testing::PageFooter;
using testing::PrintedLines;
using testing::PrintedText;
using testing::RowText;

// Items of the menu, from 0.
enum Item { kLabel, kAllInfo, kReturn, kHelp, kBossKey, kQuit };
constexpr int kHelpRow = 13;  // the highlighted item's screen row when the menu opens
constexpr std::string_view kPrintedOne = "Printed 1 shop to LPT1.PRN";

JobShopRecord Shop(const std::string& name, const std::string& address) {
    // The thirteen fields in file order.
    return {{name, address, "Wichita", "KS", "67202", "", "(316) 555-0111", "(316) 555-0112", "07",
             "30", "24", "Piping design", "N"}};
}

// Print Entry over the viewer: its record window, the "Functions" window
// with panel 2 and the "Options" window with panel 4, and the state file
// open on record 2 of three.
struct Session : testing::BasicProgramSession<testing::PrinterProbe> {
    Session() {
        InitToolkit(tk, 4);
        ViewRecord({Shop("Alpha Design", "1 First St"), Shop("Beta Drafting", ""),
                    Shop("Gamma Tooling", "3 Third St")},
                   2, "KS.DAT");
        ps.viewer.emplace(tk, ps.WindowSaveAreas);
        viewer = machine.Screen();
    }

    void Choose(int item, std::int64_t atMs = 0) { testing::ChooseFromHelp(machine, kHelp, item, atMs); }

    std::optional<EntryPoint> Run() { return testing::RunEntry(PrintEntry, ps); }

    // The viewer is as it was: its windows, panels, screen and record;
    // after a printout the status row says what went where until the next
    // key, and the row is as it was after that key.
    void ExpectViewerUntouched(std::string_view note = {}) {
        EXPECT_EQ(tk.windows.count, 3);
        EXPECT_TRUE(PanelIsOpen(tk, 2));
        EXPECT_TRUE(PanelIsOpen(tk, 4));
        EXPECT_FALSE(PanelIsOpen(tk, 3));
        EXPECT_TRUE(ps.channel.IsOpen());
        EXPECT_EQ(ps.CurrentRecord, 2);
        if (!note.empty()) {
            std::string row = " " + std::string(note);
            row.resize(80, ' ');
            EXPECT_EQ(RowText(machine.Screen(), 25), row);
            EXPECT_EQ(testing::AttrAt(machine.Screen(), 25, 1), 94) << "the status colours";
            // The viewer waits, so the note is seen; the next key takes it
            // down and goes on to the viewer.
            machine.Present();
            machine.Key(kKeyRight);
            EXPECT_TRUE(machine.KeyWaiting());
            EXPECT_EQ(machine.ReadKey(), kKeyRight);
        }
        EXPECT_EQ(testing::ScreenDump(machine.Screen()), testing::ScreenDump(viewer));
        EXPECT_EQ(machine.Screen().bytes, viewer.bytes);
    }

    TextScreen viewer;
};

TEST(PrintEntry, PrinterNotReadyShowsTheMessageAndGoesBackToTheViewer) {
    for (const std::uint8_t status : std::initializer_list<std::uint8_t>{0x98, 0xB0, 0x20, 0x00}) {
        Session s;
        s.machine.printerStatus = status;
        s.machine.Key('x', 1000);
        EXPECT_EQ(s.Run(), EntryPoint::ViewerCommand) << "status " << int(status);
        const TextScreen* asked = s.machine.ScreenBefore(1000);
        ASSERT_NE(asked, nullptr);
        EXPECT_EQ(RowText(*asked, 25, 6, 26), "Printer NOT Ready !!!");
        EXPECT_EQ(RowText(*asked, 9, 28, 53), RowText(s.viewer, 9, 28, 53)) << "no menu";
        EXPECT_EQ(s.machine.PendingEvents(), 0u);
        EXPECT_TRUE(s.machine.printed.empty());
        s.ExpectViewerUntouched();
    }
}

TEST(PrintEntry, MenuOpensOnHelpInPanel3) {
    Session s;
    ASSERT_EQ(s.Run(), std::nullopt);
    const TextScreen& screen = s.machine.Screen();
    EXPECT_EQ(RowText(screen, 9, 28, 53), "╔════════╡ Print ╞═══════╗");
    const char* items[] = {"  Print Mailing Label", "  Print All Information",
                           "  Return to Prev. Menu", "  Help", "  Boss Key", "  Quit Vocatrek"};
    for (int i = 0; i < 6; ++i) {
        std::string item = items[i];
        item.resize(24, ' ');
        EXPECT_EQ(RowText(screen, 10 + i, 29, 52), item);
    }
    EXPECT_EQ(testing::AttrAt(screen, kHelpRow, 29), 0x07);  // highlight: 112 swapped
    EXPECT_EQ(testing::AttrAt(screen, 12, 29), 112);
    EXPECT_TRUE(PanelIsOpen(s.tk, 3));
}

TEST(PrintEntry, LabelIsPrintedEvenWithoutAnAddressThenTheListDateLabel) {
    Session s;
    s.Choose(kLabel);
    ASSERT_EQ(s.Run(), EntryPoint::ViewerCommand);
    EXPECT_EQ(PrintedText(s.machine), CrLfLines({
                                          "Beta Drafting                   ",
                                          "                                ",
                                          "Wichita               KS 67202",
                                          "ATTN:                           ",
                                          "",
                                          "",
                                          "This List was Compiled on:",
                                          std::string(kListDate),
                                          "",
                                          "",
                                          "",
                                          "",
                                      }));
    EXPECT_EQ(s.machine.printingRows, std::vector<std::string>{"       Printing...      "});
    EXPECT_EQ(s.machine.counterRows, std::vector<std::string>{std::string(24, ' ')})
        << "no record counter for a single entry";
    s.ExpectViewerUntouched(kPrintedOne);
}

TEST(PrintEntry, AllInformationIsOnePageOf66Lines) {
    Session s;
    s.Choose(kAllInfo);
    ASSERT_EQ(s.Run(), EntryPoint::ViewerCommand);
    const std::string expected =
        CrLfLines({
            "",
            "NAME : Beta Drafting                   ",
            "",
            "ADDR :                                 ",
            "       Wichita                KS 67202",
            "",
            "ATTN :                           ",
            "",
            "PHONE: (316) 555-0111          FAX: (316) 555-0112",
            "",
            "                                                          Last",
            "MISC : Piping design                                   " + std::string("Sent Resumè"_cp),
            "                                                        07/30/24",
        }) +
        EmptyLines(51) + PageFooter();
    const std::string printed = PrintedText(s.machine);
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(PrintedLines(printed).size(), 66u);
    s.ExpectViewerUntouched(kPrintedOne);
}

TEST(PrintEntry, EscAndReturnGoBackToTheViewerWithoutPrinting) {
    for (bool useEsc : {true, false}) {
        Session s;
        if (useEsc)
            s.machine.Key(kKeyEsc);
        else
            s.Choose(kReturn);
        EXPECT_EQ(s.Run(), EntryPoint::ViewerCommand);
        EXPECT_TRUE(s.machine.printed.empty());
        s.ExpectViewerUntouched();
    }
}

TEST(PrintEntry, HelpAndBossKeyBringTheMenuBackOnHelp) {
    Session s;
    s.Choose(kHelp);
    s.machine.Key(kKeyEsc, 1000);  // closes the help
    s.Choose(kBossKey, 2000);
    s.machine.Key(kKeyEsc, 3000);  // ends the boss key
    s.Choose(kLabel, 4000);
    ASSERT_EQ(s.Run(), EntryPoint::ViewerCommand);
    for (std::int64_t at : {2000, 4000}) {
        const TextScreen* menu = s.machine.ScreenBefore(at);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(testing::AttrAt(*menu, kHelpRow, 29), 0x07) << "at " << at;
        EXPECT_EQ(RowText(*menu, 13, 29, 52), "  Help                  ") << "at " << at;
    }
    EXPECT_EQ(PrintedLines(PrintedText(s.machine)).size(), 12u);
    s.ExpectViewerUntouched(kPrintedOne);
}

TEST(PrintEntry, QuitClosesTheMenuTheStateFileAndTheViewer) {
    Session s;
    s.Choose(kQuit);
    EXPECT_EQ(s.Run(), EntryPoint::QuitProgram);
    EXPECT_EQ(s.tk.windows.count, 0);
    EXPECT_EQ(s.tk.panels.openCount, 0);
    EXPECT_FALSE(s.ps.channel.IsOpen());
    EXPECT_TRUE(s.machine.printed.empty());
}

TEST(PrintEntry, APrinterThatFailsBringsTheMessageAndTheMenuBack) {
    for (Item item : {kLabel, kAllInfo}) {
        Session s;
        s.machine.printerWriteFails = true;
        s.Choose(item);
        s.machine.Key('x', 1000);  // dismisses the message
        s.Choose(kReturn, 2000);   // the menu is back
        EXPECT_EQ(s.Run(), EntryPoint::ViewerCommand);
        const TextScreen* told = s.machine.ScreenBefore(1000);
        ASSERT_NE(told, nullptr);
        EXPECT_EQ(RowText(*told, 25, 6, 26), "Printer NOT Ready !!!");
        EXPECT_EQ(RowText(*told, 12, 29, 52), "  Return to Prev. Menu  ")
            << "the progress window must be closed";
        EXPECT_EQ(testing::AttrAt(*s.machine.ScreenBefore(2000), kHelpRow, 29), 0x07);
        EXPECT_TRUE(s.machine.printed.empty());
        EXPECT_EQ(s.machine.PendingEvents(), 0u);
        s.ExpectViewerUntouched();
    }
}

// A print spooler answers when the job is handed on, which is done with
// the progress window still shown; a refusal is told as a printer that
// stopped, and the status line then names no printout.
TEST(PrintEntry, TheJobIsHandedOnUnderTheProgressWindowAndARefusalIsTold) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "taken");
        Session s;
        s.machine.printerName = "office/draft";
        s.machine.printJobRefused = refused;
        s.Choose(kLabel);
        if (refused) {
            s.machine.Key('x', 1000);  // dismisses the message
            s.Choose(kReturn, 2000);
        }
        ASSERT_EQ(s.Run(), EntryPoint::ViewerCommand);
        EXPECT_EQ(s.machine.printJobsFinished, 1);
        const auto& shown = s.machine.presented;
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const auto& frame) {
            return RowText(frame.second, 12, 36, 46) == "Printing...";
        })) << "the progress window was never seen";
        if (refused) {
            const TextScreen* told = s.machine.ScreenBefore(1000);
            ASSERT_NE(told, nullptr);
            EXPECT_EQ(RowText(*told, 25, 6, 26), "Printer NOT Ready !!!");
            s.ExpectViewerUntouched();
        } else {
            s.ExpectViewerUntouched("Printed 1 shop to office/draft");
        }
    }
}

TEST(PrintEntry, FromTheViewersEndKeyAndBackToTheSameRecord) {
    testing::ProgramSession session;
    session.WriteStateFile("MA.DAT", {Shop("Alpha Design", "1 First St"),
                                      Shop("Beta Drafting", "2 Second St")});
    HeadlessMachine& m = session.machine;
    m.Key(kKeyReturn);                          // Massachusetts
    for (int i = 0; i < 2; ++i) m.Key(kKeyUp);  // "  Help" -> "  View/Edit/Add Shops"
    m.Key(kKeyReturn);
    m.Key(kKeyPgUp);                            // record 2
    m.Key(kKeyEnd);                             // Print Entry
    for (int i = 0; i < 3; ++i) m.Key(kKeyUp);  // "  Help" -> "  Print Mailing Label"
    m.Key(kKeyReturn);

    ASSERT_FALSE(session.RunFromStart());       // waiting in the viewer again
    EXPECT_EQ(session.ps.CurrentRecord, 2);
    EXPECT_EQ(PrintedLines(PrintedText(m)).size(), 12u);
    EXPECT_EQ(PrintedLines(PrintedText(m))[0], "Beta Drafting                   ");
    EXPECT_FALSE(PanelIsOpen(session.tk, 3));
    EXPECT_TRUE(session.ps.channel.IsOpen());

    m.Key(kKeyF10);
    EXPECT_TRUE(session.RunFrom(EntryPoint::ViewerCommand));
}

}  // namespace
}  // namespace vocatrek
