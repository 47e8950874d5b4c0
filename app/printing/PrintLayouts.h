#pragma once
// The printed layouts of the system, the page filling of the paged lists,
// the printer-readiness test and the progress window shown while printing.
//
// Every layout appends code page 437 bytes to a printout, each line ended
// by CR LF; fields are printed at their full width, padded and never
// trimmed. No line is longer than 78 characters and no printer control
// code is ever part of a printout, so the printer neither folds a line nor
// changes its page length: pages are made by counting lines.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/records/JobShopRecord.h"
#include "text/Cp437.h"
#include "tui/drawing/WindowStack.h"

namespace vocatrek {

struct Toolkit;

inline constexpr std::string_view kPrinterNotReady = "Printer NOT Ready !!!"_cp;

// A paged list page: the list-date line is line 64, one empty line ends it.
inline constexpr std::int16_t kListDateLine = 64;

// Whether LPT1 reports ready (PrinterIsReady of platform/Machine.h).
bool PrinterReady(Toolkit& tk);

// The printed text of a field: full width; a control byte that a damaged
// data file may hold is printed as a space, so it can neither act on the
// printer nor break the line count of a page.
std::string PrintedField(const JobShopRecord& record, Field field);

// 6 lines: Name, Address, City+State+" "+Zip, "ATTN: "+Attention, 2 empty.
void MailingLabel(std::string& out, const JobShopRecord& record);
// 13 lines of all fields but Status; values from column 8, a "Last Sent
// Resumè" date column at columns 56 to 66.
void AllInfoBlock(std::string& out, const JobShopRecord& record);
// 78 characters: Name, dotted leader from column 33, number from column 65.
void PhoneLine(std::string& out, const JobShopRecord& record);
void FaxLine(std::string& out, const JobShopRecord& record);
// 6 lines: one more label after the last of a run, naming the list's date.
void ListDateLabel(std::string& out, std::string_view listDate);
// Pre: pageLine (the number of the next line of the page) is 63 or less.
// Fills the page with empty lines up to line 63 (at least one), prints the
// list-date line and one empty line; pageLine := 1.
void PageFooter(std::string& out, std::int16_t& pageLine, std::string_view listDate);
// An empty printed line.
void EmptyLine(std::string& out);

// Sends a printout to LPT1; false when the printer did not take it all.
bool SendToPrinter(Toolkit& tk, std::string_view printout);
// Ends the print job now, with the progress window still on the screen
// while the printer takes it (a print spooler may take a moment); false
// when the printer refused it.
bool FinishPrintJob(Toolkit& tk);
// Says on the status line what was printed where ("Printed 35 shops to
// /home/pat/.local/share/vocatrek/LPT1.PRN", "... to shopfloor"), until
// the user's next key or click; a path too long for the row begins with
// "..." and ends with the file's name.
void SayPrinted(Toolkit& tk, int shops);
// Names the print job of what is printed from now until the next wait
// after the state file it comes from ("Vocatrek CA.DAT"), for a printer
// port that hands jobs to a print spooler.
void NamePrintJob(Toolkit& tk, std::string_view stateFile);

// The red "Printing..." window over rows 9 to 15, columns 28 to 53, with
// the mouse pointer hidden, while the returned guard lives. With a record
// count it also shows "Record     of " and the count; CountPrintProgress
// then writes the number of the record being printed.
[[nodiscard]] WindowGuard OpenPrintProgress(Toolkit& tk, std::optional<int> recordCount);
void CountPrintProgress(Toolkit& tk, int record);

}  // namespace vocatrek
