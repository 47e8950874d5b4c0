#pragma once
// Where a PDF run's bytes go and what the run says of itself. The caller
// chooses the place (a new file renamed into place when the run
// succeeded, the pipe to lp); the library never opens a file.

#include <functional>
#include <string>
#include <string_view>

namespace vocatrek {

// Takes each piece of the PDF in order; false stops the run (the disk is
// full, the spooler went away). An exception thrown here is carried
// across cairo and thrown again by the Write... call once cairo's objects
// are freed.
using PdfSink = std::function<bool(std::string_view bytes)>;

enum class PdfFailure {
    None,
    NothingToPrint,  // no shop was given: nothing was written
    BadStart,        // a start label that is not on the sheet: nothing was written
    MissingFont,     // DejaVu Sans is not installed: nothing was written
    SinkRefused,     // the sink returned false: the PDF written so far is incomplete
    Cairo,           // cairo failed (its status in message)
};

struct PdfOutcome {
    PdfFailure failure = PdfFailure::None;
    std::string message;  // for the person when it failed: a sentence without a full stop
    int pages = 0;        // sheets of labels, envelopes, pages of letters
    int labels = 0;       // labels filled (label runs)
    // Labels (label runs) or envelopes whose text had to be set smaller
    // than the run's minimum size to fit: whole, but small, and worth
    // telling the person.
    int belowMinimum = 0;

    bool Succeeded() const { return failure == PdfFailure::None; }
};

}  // namespace vocatrek
