#pragma once
// Cover letters as a PDF: the template filled for each shop
// (pdf/LetterTemplate.h), set on pages of the paper asked for with a
// margin of one inch, each shop's letter beginning on a page of its own
// and going on to more pages of it when it is longer than one.

#include <chrono>
#include <span>
#include <string>

#include "pdf/LetterTemplate.h"
#include "pdf/MailingAddress.h"
#include "pdf/PageGeometry.h"
#include "pdf/PdfOutput.h"

namespace vocatrek {

struct LetterRun {
    const LetterTemplate& letter;
    PageSize paper;                    // pdf/PaperSize.h: the person's setting, or SystemPaper()
    std::chrono::year_month_day date;  // {Date}: today, passed in
    std::string position;              // {Position}
};

inline constexpr double kLetterMargin = 72;
inline constexpr double kLetterFontSize = 11;

// Lines wrap by words at the margins (a word longer than a line breaks
// between characters); each blank line of the template is a line of
// space, and space that reaches the foot of a page is not carried over
// to the next. A paragraph breaks
// across pages only where pdf/PageBreaks.h allows. Refuses, writing
// nothing, when there is no shop and when DejaVu Sans is missing. The
// outcome's pages are all the letters' pages.
// The document's title, which a print job is named by too.
inline constexpr std::string_view kLettersTitle = "Vocatrek cover letters";

PdfOutcome WriteLetters(const LetterRun& run, std::span<const MailingAddress> shops,
                        const PdfSink& sink);

}  // namespace vocatrek
