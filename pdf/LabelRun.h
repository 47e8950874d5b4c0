#pragma once
// Shops' addresses on sheets of labels as a PDF: one address a label,
// filling each sheet across and then down, one page a sheet.

#include <span>
#include <string>

#include "pdf/LabelSheets.h"
#include "pdf/MailingAddress.h"
#include "pdf/PdfOutput.h"

namespace vocatrek {

struct LabelRun {
    LabelSheet sheet;
    // The label the first shop goes on (1 = the top left one), so that a
    // sheet used in part can be used up; every later sheet starts at 1.
    int start = 1;
};

// The smallest size an address is set in before it counts as below the
// minimum (PdfOutcome::belowMinimum); a longer one is set smaller still,
// whole, rather than cut or carried into the next label.
inline constexpr double kLabelMinimumSize = 6;

// Each shop's address block (pdf/MailingAddress.h) inside its label,
// keeping the sheet's text margin from every edge, at the sheet's font
// size or as much smaller as it takes for the longest line and the
// block's height to fit; the block is left aligned and stands in the
// middle of its label's height. Refuses, writing nothing, when there is
// no shop, when the start is not a label of the sheet, and when DejaVu
// Sans is missing. The outcome counts the labels and the sheets.
// The document's title, which a print job is named by too: "Vocatrek
// address labels 5160".
std::string LabelsTitle(const LabelSheet& sheet);

PdfOutcome WriteLabels(const LabelRun& run, std::span<const MailingAddress> shops,
                       const PdfSink& sink);

}  // namespace vocatrek
