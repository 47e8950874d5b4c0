#pragma once
// Where the PDF of `vocatrek print` goes and its going there: a file
// named with -o (written whole, then renamed over it: OutputFile.h), a
// print destination (-P, else LPDEST or PRINTER, as the text printouts
// find theirs) through lp with the job's media named, or, with neither,
// the data directory's file of its kind (LABELS.PDF, ENVELOPES.PDF,
// LETTERS.PDF). Every file is written through the I/O seam.

#include <functional>
#include <string>

#include "platform/printer/PrinterPort.h"
#include "pdf/PdfOutput.h"
#include "store/files/FileIo.h"

namespace vocatrek::cli {

struct PdfPlace {
    enum class Kind { File, Printer };
    Kind kind = Kind::File;
    std::string path;   // File: the name to write (relative: in the data directory)
    std::string shown;  // how the summary names it: the file as given or in full, the destination
};

// The PDF as a run writes it to a sink.
using PdfWriting = std::function<PdfOutcome(const PdfSink& sink)>;

struct PdfDelivered {
    enum class Way {
        Delivered,  // the file written, the job taken
        RunFailed,  // the run's outcome says why: nothing kept or sent
        NotReady,   // the destination is not ready (lpstat): nothing made
        Refused,    // the spooler did not take the job
    };
    Way way = Way::Delivered;
    PdfOutcome outcome;  // the run's
};

// A file is replaced only when the run succeeded (a failing run leaves
// it as it was). A destination is asked first whether it is ready, as
// LPT1 is before the text printouts (platform/printer/CupsPrinter.h),
// and is handed the whole PDF at once when the run succeeded. A failing
// write or rename is FatalError.
PdfDelivered DeliverPdf(FileIo& io, const PdfPlace& place, const DocumentJob& job, const PdfWriting& write);

}  // namespace vocatrek::cli
