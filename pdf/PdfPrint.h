#pragma once
// A print of one kind for a list of shops (label sheets, envelopes or
// cover letters), as the command line and the program both make it:
// what it is printed with, the sheet, envelope and paper taken when the
// person named none, the paper a print spooler is told, the file it is
// written to when there is no spooler, and its PDF.

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pdf/EnvelopeRun.h"
#include "pdf/LabelRun.h"
#include "pdf/LetterRun.h"
#include "pdf/MailingAddress.h"
#include "pdf/PaperSize.h"
#include "pdf/PdfOutput.h"

namespace vocatrek {

enum class PrintKind { Labels, Envelopes, Letters };

// "labels", "envelopes", "letters": the kind as `vocatrek print` takes it
// and as a count names what was printed.
std::string_view KindWord(PrintKind kind);

// The paper named ("letter", "a4", in any case; empty or unknown: none),
// else the system's (pdf/PaperSize.h SystemPaper).
Paper ChosenPaper(std::string_view name);

// Whether a paper is A4 (as libpaper rounds it, to whole points): the
// paper of every country but the few on US Letter.
bool IsA4(const Paper& paper);

// The sheet and the envelope taken when the person named none: the ones
// most used where the paper is used, Avery 5160 and a US #10 envelope on
// US Letter (and any other paper that is not A4: Legal and the rest are
// North American), Avery L7160 and DL on A4.
const LabelSheet& DefaultLabelSheet(const Paper& paper);
const Envelope& DefaultEnvelope(const Paper& paper);

// The media a print spooler is told the job's paper by: the PWG's
// self-describing name (PWG 5101.1), which CUPS 2.4 takes for every
// queue and maps to a driver's own names ("na_letter_8.5x11in",
// "iso_a4_210x297mm", "na_number-10_4.125x9.5in", "iso_dl_110x220mm",
// "iso_c5_162x229mm", "na_legal_8.5x14in"). A size matches within a
// point, wide side up or not (an envelope's page is landscape, its media
// named narrow side first); none for any other size, whose job then
// names no media.
std::optional<std::string_view> MediaName(PageSize size);

struct PdfPrint {
    PrintKind kind = PrintKind::Labels;
    LabelRun labels;        // Labels
    EnvelopeRun envelopes;  // Envelopes
    // Letters: the template (the caller's, alive while the print is
    // written), the paper, the {Date} and the {Position}.
    const LetterTemplate* letter = nullptr;
    Paper paper;
    std::chrono::year_month_day date;
    std::string position;
};

// What a print is made with by name, as the settings store them and the
// command line gives them; empty: not given.
struct PrintNames {
    std::string_view sheet, envelope, paper;
    std::string_view returnAddress;  // pdf/Envelopes.h ReturnAddressLines
};

// The print of a kind: the paper named (else the system's), the sheet
// and the envelope named (else the defaults for that paper), the return
// address's lines. A letter's template, date and position are the
// caller's to set, and so is a start label.
PdfPrint PrintNamed(PrintKind kind, const PrintNames& names);

// The size of the print's pages: the sheet's paper, the envelope, the
// letters' paper.
PageSize PrintPageSize(const PdfPrint& print);

// The PDF's title, which its print job is named by too.
std::string PrintTitle(const PdfPrint& print);

// Whether a shop has a page or label in a print of this kind: labels and
// envelopes only for a shop whose address is not blank (a mail without
// a street goes nowhere), letters for every shop.
bool PrintedFor(PrintKind kind, const MailingAddress& shop);

// The shops' PDF (the runs of pdf/LabelRun.h, EnvelopeRun.h,
// LetterRun.h). Pre: every shop is PrintedFor the kind; for Letters,
// letter is set.
PdfOutcome WritePrint(const PdfPrint& print, std::span<const MailingAddress> shops, const PdfSink& sink);

// What a print that succeeded made, as the command line's summary and
// the program's row 25 say it: "38 labels on 2 sheets", "3 envelopes",
// "3 letters on 4 pages" (shops: the letters, one a shop).
std::string PrintedCount(PrintKind kind, const PdfOutcome& outcome, std::size_t shops);

// "LABELS.PDF", "ENVELOPES.PDF", "LETTERS.PDF": the file in the data
// directory a print is written to when there is no print spooler to
// send it to.
std::string_view DataDirectoryFile(PrintKind kind);

}  // namespace vocatrek
