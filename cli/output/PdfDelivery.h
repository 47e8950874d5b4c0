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
    PdfOutcome outcome;    // the run's; not Succeeded: nothing was kept or sent
    bool refused = false;  // the run succeeded and the spooler refused the job
};

// A file is replaced only when the run succeeded (a failing run leaves
// it as it was); a job is handed to lp only then, the whole PDF at once.
// A failing write or rename is FatalError.
PdfDelivered DeliverPdf(FileIo& io, const PdfPlace& place, const DocumentJob& job, const PdfWriting& write);

}  // namespace vocatrek::cli
