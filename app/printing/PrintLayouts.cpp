#include "app/printing/PrintLayouts.h"

#include <algorithm>
#include <span>

#include "app/widgets/ScreenColours.h"
#include "tui/drawing/ScreenCells.h"
#include "tui/drawing/ScreenWriting.h"
#include "tui/Services.h"
#include "tui/controls/StatusMessage.h"
#include "tui/Toolkit.h"
#include "tui/drawing/WindowStack.h"
#include "platform/Machine.h"
#include "text/Words.h"

namespace vocatrek {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The progress window and its texts: rows 9..15, columns 28..53.
constexpr WindowSpec kProgressWindow{.top = 9, .left = 28, .bottom = 15, .right = 53,
                                     .attr = kNoticeBoxAttr, .border = 2,
                                     .shadow = WindowShadow::Right};
constexpr int kPrintingRow = 12, kPrintingCol = 36;
// The label fills columns 32 to 45, with a gap of five at 38 to 42. WriteNumber puts a blank
// before and after the digits, so a three-digit record number fills the gap exactly, and the
// total's leading blank falls on the label's last space.
constexpr int kCounterRow = 14, kCounterLabelCol = 32, kCurrentCol = 38, kTotalCol = 45;
constexpr std::string_view kPrinting = "Printing..."_cp;
constexpr std::string_view kRecordOf = "Record     of "_cp;
constexpr std::string_view kJobTitlePrefix = "Vocatrek "_cp;

void Line(std::string& out, std::string_view text) {
    out += text;
    out += kLineEnd;
}

// A number as the text cursor prints it: a sign place (blank when not
// negative), the digits and one space; the cursor then stands at the start
// of the next screen line.
void WriteNumber(Toolkit& tk, int row, int col, int number) {
    const std::string text =
        (number < 0 ? "-" : " ") + std::to_string(number < 0 ? -number : number) + " ";
    TextScreen& screen = tk.Screen();
    int r = row - 1, c = col - 1;
    for (char ch : text) {
        PutCell(screen, r, c, static_cast<std::uint8_t>(ch), kNoticeBoxAttr);
        if (++c == TextScreen::kCols) c = 0, ++r;
    }
    screen.cursor.row = std::min(r + 1, TextScreen::kRows - 1);
    screen.cursor.col = 0;
}

}  // namespace

bool PrinterReady(Toolkit& tk) { return PrinterIsReady(PrinterStatus(tk, 1)); }

std::string PrintedField(const JobShopRecord& record, Field field) {
    std::string text = FitToWidth(record[field], Spec(field).width);
    for (char& ch : text) {
        // Without the unsigned cast, code page 437 letters from 0x80 up could count as negative
        // where char is signed, and would be blanked as control bytes.
        const auto byte = static_cast<std::uint8_t>(ch);
        if (byte < 0x20 || byte == 0x7F) ch = ' ';
    }
    return text;
}

void EmptyLine(std::string& out) { out += kLineEnd; }

void MailingLabel(std::string& out, const JobShopRecord& record) {
    Line(out, PrintedField(record, Field::Name));
    Line(out, PrintedField(record, Field::Address));
    Line(out, PrintedField(record, Field::City) + PrintedField(record, Field::State) + " " +
                  PrintedField(record, Field::Zip));
    Line(out, "ATTN: " + PrintedField(record, Field::Attention));
    // Two empty lines after four of text make the six-line step from label to label, which
    // ListDateLabel keeps with two and four.
    EmptyLine(out);
    EmptyLine(out);
}

// PrintEntry starts its footer at a fixed line based on the 13 lines appended here, so a change in
// their number must be made there too.
void AllInfoBlock(std::string& out, const JobShopRecord& record) {
    EmptyLine(out);
    Line(out, "NAME : " + PrintedField(record, Field::Name));
    EmptyLine(out);
    Line(out, "ADDR : " + PrintedField(record, Field::Address));
    Line(out, std::string(7, ' ') + PrintedField(record, Field::City) + " " +
                  PrintedField(record, Field::State) + " " + PrintedField(record, Field::Zip));
    EmptyLine(out);
    Line(out, "ATTN : " + PrintedField(record, Field::Attention));
    EmptyLine(out);
    Line(out, "PHONE: " + PrintedField(record, Field::Phone) + std::string(10, ' ') + "FAX: " +
                  PrintedField(record, Field::Fax));
    EmptyLine(out);
    Line(out, std::string(58, ' ') + "Last");
    Line(out, "MISC : " + PrintedField(record, Field::Misc) + std::string(16, ' ') +
                  std::string("Sent Resumè"_cp));
    Line(out, std::string(56, ' ') + PrintedField(record, Field::LastSent1) + "/" +
                  PrintedField(record, Field::LastSent2) + "/" +
                  PrintedField(record, Field::LastSent3));
}

// 25 dots and "Phone: " take 32 characters, as do the 27 dots and "Fax: " of FaxLine, so the
// numbers start in the same column in both lists.
void PhoneLine(std::string& out, const JobShopRecord& record) {
    Line(out, PrintedField(record, Field::Name) + std::string(25, '.') + "Phone: " +
                  PrintedField(record, Field::Phone));
}

void FaxLine(std::string& out, const JobShopRecord& record) {
    Line(out, PrintedField(record, Field::Name) + std::string(27, '.') + "Fax: " +
                  PrintedField(record, Field::Fax));
}

void ListDateLabel(std::string& out, std::string_view listDate) {
    Line(out, "This List was Compiled on:");
    Line(out, listDate);
    for (int i = 0; i < 4; ++i) EmptyLine(out);
}

void PageFooter(std::string& out, std::int16_t& pageLine, std::string_view listDate) {
    // Called with pageLine 60, this adds four empty lines and stops at 64, where the date line
    // goes. With 63 it still adds one, which keeps the date apart from the list.
    do {
        EmptyLine(out);
        ++pageLine;
    } while (pageLine < kListDateLine);
    Line(out, std::string("This List was Compiled on: ") + std::string(listDate));
    EmptyLine(out);
    pageLine = 1;
}

bool SendToPrinter(Toolkit& tk, std::string_view printout) {
    // An empty printout counts as success and never reaches the printer.
    if (printout.empty()) return true;
    const std::span<const std::uint8_t> bytes(
        reinterpret_cast<const std::uint8_t*>(printout.data()), printout.size());
    return tk.machine.PrinterWrite(bytes);
}

bool FinishPrintJob(Toolkit& tk) { return tk.machine.FinishPrintJob(); }

void SayPrinted(Toolkit& tk, int shops) {
    const std::string text = "Printed " + Counted(shops, "shop") + " to ";
    // The spool file is named in full; a path too long for the row keeps
    // its end, the file's own name.
    constexpr std::size_t kRoom = TextScreen::kCols - 2;
    constexpr std::string_view kElided = "...";
    std::string where = Utf8ToCp437(tk.machine.PrinterName());
    if (text.size() + where.size() > kRoom)
        where = std::string(kElided) + where.substr(where.size() - (kRoom - text.size() - kElided.size()));
    ShowStatusNote(tk, text + where);
}

void NamePrintJob(Toolkit& tk, std::string_view stateFile) {
    std::string title(kJobTitlePrefix);
    title += stateFile;
    tk.machine.PrintJobTitle(title);
}

WindowGuard OpenPrintProgress(Toolkit& tk, std::optional<int> recordCount) {
    HideMouse(tk);
    WindowGuard window(tk, kProgressWindow);
    FastPrint(tk, kPrintingRow, kPrintingCol, kPrinting, kNoticeBoxAttr);
    if (recordCount) {
        FastPrint(tk, kCounterRow, kCounterLabelCol, kRecordOf, kNoticeBoxAttr);
        WriteNumber(tk, kCounterRow, kTotalCol, *recordCount);
    }
    return window;
}

void CountPrintProgress(Toolkit& tk, int record) {
    WriteNumber(tk, kCounterRow, kCurrentCol, record);
}

}  // namespace vocatrek
