#include "app/printing/PrintLayouts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/HeadlessMachine.h"
#include "tests/support/Printouts.h"
#include "tests/support/ScreenText.h"
#include "tui/Services.h"
#include "tui/Toolkit.h"
#include "tui/drawing/WindowStack.h"

namespace vocatrek {
namespace {

using testing::CrLfLines;
using testing::PrintedLines;
using testing::RowText;

// A shop whose city fills all 22 characters of its field.
JobShopRecord LongCityShop() {
    // The thirteen fields in file order.
    return {{"Acme Drafting Services          ", "1200 Industrial Pkwy            ",
             "North Charleston Hghts", "SC", "29405", "Pat Rowe                  ",
             "(803) 555-0142", "(803) 555-0199", "03", "15", "25",
             "CAD contract, 3D models         ", "N"}};
}

// A short city and nothing in Attention, Fax or the sent date, as held in
// memory before it is stored (texts shorter than their fields).
JobShopRecord SparseShop() {
    // The thirteen fields in file order.
    return {{"Bay Tool Design", "PO Box 7", "Lodi", "CA", "95240", "", "209-555-0100", "", "", "",
             "", "", "N"}};
}

TEST(MailingLabel, FullCityRunsStraightIntoTheStateCode) {
    std::string out;
    MailingLabel(out, LongCityShop());
    EXPECT_EQ(out, CrLfLines({
                       "Acme Drafting Services          ",
                       "1200 Industrial Pkwy            ",
                       "North Charleston HghtsSC 29405",
                       "ATTN: Pat Rowe                  ",
                       "",
                       "",
                   }));
}

TEST(MailingLabel, ShortFieldsKeepTheirPaddingAndEmptyAttentionIsPrinted) {
    std::string out;
    MailingLabel(out, SparseShop());
    EXPECT_EQ(out, CrLfLines({
                       "Bay Tool Design                 ",
                       "PO Box 7                        ",
                       "Lodi                  CA 95240",
                       "ATTN:                           ",
                       "",
                       "",
                   }));
}

TEST(AllInfoBlock, ThirteenLinesWithTheSentDateColumn) {
    std::string out;
    AllInfoBlock(out, LongCityShop());
    EXPECT_EQ(out, CrLfLines({
                       "",
                       "NAME : Acme Drafting Services          ",
                       "",
                       "ADDR : 1200 Industrial Pkwy            ",
                       "       North Charleston Hghts SC 29405",
                       "",
                       "ATTN : Pat Rowe                  ",
                       "",
                       "PHONE: (803) 555-0142          FAX: (803) 555-0199",
                       "",
                       "                                                          Last",
                       "MISC : CAD contract, 3D models                         " +
                           std::string("Sent Resumè"_cp),
                       "                                                        03/15/25",
                   }));
}

TEST(AllInfoBlock, RightColumnStandsAtColumns56To66) {
    std::string out;
    AllInfoBlock(out, SparseShop());
    const std::vector<std::string> lines = PrintedLines(out);
    ASSERT_EQ(lines.size(), 13u);
    // 1-based columns: "Last" 59-62, "Sent Resumè" 56-66, date 57-64.
    EXPECT_EQ(lines[10].substr(58), "Last");
    EXPECT_EQ(lines[11].size(), 66u);
    EXPECT_EQ(lines[11].substr(55), "Sent Resumè"_cp);
    EXPECT_EQ(static_cast<std::uint8_t>(lines[11][65]), 0x8A);
    EXPECT_EQ(lines[12], std::string(56, ' ') + "  /  /  ");
    EXPECT_EQ(lines[6], "ATTN :                           ");
    EXPECT_EQ(lines[8], "PHONE: 209-555-0100            FAX:               ");
}

TEST(ListLines, PhoneAndFaxLinesAre78CharactersWithTheNumberAtColumn65) {
    std::string phone, fax;
    PhoneLine(phone, LongCityShop());
    FaxLine(fax, LongCityShop());
    EXPECT_EQ(phone,
              "Acme Drafting Services          .........................Phone: (803) 555-0142\r\n");
    EXPECT_EQ(fax,
              "Acme Drafting Services          ...........................Fax: (803) 555-0199\r\n");

    std::string sparse;
    FaxLine(sparse, SparseShop());
    EXPECT_EQ(sparse,
              "Bay Tool Design                 ...........................Fax:               \r\n");
}

TEST(ListDateLabel, SixLinesWithTheDateUnpadded) {
    std::string out;
    ListDateLabel(out, "01-02-2027");
    EXPECT_EQ(out, "This List was Compiled on:\r\n01-02-2027\r\n\r\n\r\n\r\n\r\n");
}

TEST(PageFooter, FillsToLine63ThenPrintsTheDateLineAndOneEmptyLine) {
    struct Case {
        std::int16_t pageLine;
        int emptyLines;
    };
    const Case cases[] = {
        {1, 63},   // an empty page
        {2, 62},   // one list line
        {13, 51},  // after a single all-information block
        {55, 9},   // after three all-information records
        {60, 4},   // after 59 list lines
        {63, 1},   // the least a footer prints
    };
    for (const Case& c : cases) {
        std::int16_t pageLine = c.pageLine;
        std::string out;
        PageFooter(out, pageLine, "12-31-1999");
        std::vector<std::string> expected(static_cast<std::size_t>(c.emptyLines), "");
        expected.push_back("This List was Compiled on: 12-31-1999");
        expected.push_back("");
        EXPECT_EQ(out, CrLfLines(expected)) << "page line " << c.pageLine;
        EXPECT_EQ(pageLine, 1) << "page line " << c.pageLine;
    }
}

TEST(PrintedField, ControlBytesOfADamagedFileArePrintedAsSpaces) {
    JobShopRecord r = LongCityShop();
    r[Field::Name] = std::string("Line\r\nFeed\x0C") + "Esc\x1B" + "[2J" + "\x7F" + std::string("è┼"_cp);
    std::string out;
    PhoneLine(out, r);
    const std::vector<std::string> lines = PrintedLines(out);
    ASSERT_EQ(lines.size(), 1u) << out;
    EXPECT_EQ(lines[0].substr(0, 32), "Line  Feed Esc [2J " + std::string("è┼"_cp) + std::string(11, ' '));
}

TEST(PrinterReady, OnlyTheTwoReadyBytesCountAsReady) {
    struct Case {
        std::uint8_t status;
        bool ready;
    };
    const Case cases[] = {
        {0x90, true},  {0xD0, true},  {0x98, false}, {0xB0, false}, {0x91, false},
        {0x08, false}, {0x20, false}, {0x01, false}, {0x10, false}, {0x80, false},
        {0x00, false}, {0xFF, false}, {0xD8, false}, {0x50, false},
    };
    for (const Case& c : cases) {
        HeadlessMachine machine;
        machine.printerStatus = c.status;
        Toolkit tk(machine);
        EXPECT_EQ(PrinterReady(tk), c.ready) << "status 0x" << std::hex << int(c.status);
        EXPECT_TRUE(machine.printed.empty());
    }
}

TEST(SendToPrinter, ReportsAPrinterThatDoesNotTakeTheBytes) {
    HeadlessMachine machine;
    Toolkit tk(machine);
    EXPECT_TRUE(SendToPrinter(tk, "AB\r\n"));
    machine.printerWriteFails = true;
    EXPECT_FALSE(SendToPrinter(tk, "CD\r\n"));
    EXPECT_EQ(std::string(machine.printed.begin(), machine.printed.end()), "AB\r\n");
}

TEST(PrintProgress, CounterWindowShowsCurrentAndTotalAndCloseRestores) {
    HeadlessMachine machine;
    Toolkit tk(machine);
    const TextScreen before = machine.Screen();

    std::optional<WindowGuard> progress(OpenPrintProgress(tk, std::int16_t{60}));
    const TextScreen& s = machine.Screen();
    EXPECT_EQ(tk.windows.count, 1);
    EXPECT_EQ(RowText(s, 9, 28, 53), "╔════════════════════════╗");
    EXPECT_EQ(RowText(s, 15, 28, 53), "╚════════════════════════╝");
    EXPECT_EQ(RowText(s, 12, 29, 52), "       Printing...      ");
    EXPECT_EQ(RowText(s, 14, 29, 52), "   Record     of 60     ");
    EXPECT_EQ(testing::AttrAt(s, 12, 36), 0x4F);
    EXPECT_EQ(testing::AttrAt(s, 14, 46), 0x4F);

    CountPrintProgress(tk, 7);
    EXPECT_EQ(RowText(s, 14, 29, 52), "   Record 7   of 60     ");
    EXPECT_EQ(s.cursor.row, 14);  // 0-based: the start of row 15
    EXPECT_EQ(s.cursor.col, 0);
    CountPrintProgress(tk, 123);
    EXPECT_EQ(RowText(s, 14, 29, 52), "   Record 123 of 60     ");
    EXPECT_EQ(testing::AttrAt(s, 14, 40), 0x4F);

    progress.reset();
    EXPECT_EQ(tk.windows.count, 0);
    EXPECT_EQ(machine.Screen().bytes, before.bytes);
}

TEST(PrintProgress, WithoutCounterOnlyPrintingIsShown) {
    HeadlessMachine machine;
    Toolkit tk(machine);
    ShowMouse(tk);
    ASSERT_FALSE(tk.mouse.cursorHidden);
    const WindowGuard progress = OpenPrintProgress(tk, std::nullopt);
    const TextScreen& s = machine.Screen();
    EXPECT_EQ(RowText(s, 12, 29, 52), "       Printing...      ");
    EXPECT_EQ(RowText(s, 14, 29, 52), std::string(24, ' '));
    EXPECT_TRUE(tk.mouse.cursorHidden);
}

}  // namespace
}  // namespace vocatrek
