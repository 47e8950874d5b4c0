#pragma once
// The PDF runs of a list's print menu: label sheets, envelopes and cover
// letters of the listed shops (pdf/PdfPrint.h), made with the person's
// settings (sheet, envelope, letter, paper, return-address; the paper's
// defaults for the sheet and the envelope) and handed to the print
// spooler behind LPT1 as a job of their own with their paper named, or,
// when LPT1 is the spool file, written into the data directory
// (LABELS.PDF, ENVELOPES.PDF, LETTERS.PDF: replaced whole, never seen
// half written). What stops a run (a setting missing, a template that
// cannot be read or names an unknown field, no shop with an address, the
// spooler refusing) is told on row 25, the run's name first: "Cover
// Letters: no letter template set: vocatrek set letter FILE".

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/ProgramState.h"
#include "pdf/PdfPrint.h"
#include "store/search/FindShops.h"

namespace vocatrek {

struct PdfRunDone {
    std::vector<FoundShop> printedFor;  // in the list's order: every shop with a page or a label
    std::string what;   // "38 labels on 2 sheets", "3 envelopes", "3 letters on 4 pages"
    bool written = false;  // into the data directory, not printed
    std::string place;  // UTF-8: the print destination, or the file's whole path
};

// Row 25 after the run: head (code page 437), then "printed to DEST" or
// "in PATH" (the start of a path too long for the row given as "...").
std::string PdfRunNote(std::string_view head, const PdfRunDone& done);

// Pre: shops is not empty. The run, or none when it was stopped (told).
std::optional<PdfRunDone> PrintListedPdf(ProgramState& ps, PrintKind kind, std::span<const FoundShop> shops);

// The item of the print menu for each kind: "Label Sheet", "Envelopes",
// "Cover Letters".
std::string_view PdfRunName(PrintKind kind);

}  // namespace vocatrek
