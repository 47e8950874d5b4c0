#pragma once
// Looking at what was printed in tests: printouts as lines, and a machine
// whose printer can stop part-way, which notes what the progress window
// showed at every write and keeps every presented screen.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "platform/HeadlessMachine.h"

namespace vocatrek::testing {

// The lines of a printout, split at CR LF; a last piece without its CR LF
// is kept with "<no CR LF>" after it, so a broken line end shows.
std::vector<std::string> PrintedLines(std::string_view printout);
// The lines, each ended by CR LF.
std::string CrLfLines(const std::vector<std::string>& lines);
// n empty printed lines.
std::string EmptyLines(int n);
// Everything the machine's printer took, as one string.
std::string PrintedText(const HeadlessMachine& machine);
// The two lines that end every printed list page: the date the list was
// compiled on, then an empty line.
std::string PageFooter();

// Scripts the keys that move a print menu's highlight from its "  Help"
// item (index help, from 0) to item and accept it, at virtual time atMs:
// the print menus open, and come back, on "  Help".
void ChooseFromHelp(HeadlessMachine& machine, int help, int item, std::int64_t atMs = 0);

class PrinterProbe : public HeadlessMachine {
public:
    // Writes taken before the printer stops taking any; -1: never stops.
    int writesBeforeFailure = -1;
    int writeAttempts = 0;
    // Rows 12 and 14, columns 29 to 52, as UTF-8 at every write: what the
    // progress window showed while that piece was printed.
    std::vector<std::string> printingRows;
    std::vector<std::string> counterRows;

    // Every presented screen with the virtual time it was presented at.
    std::vector<std::pair<std::int64_t, TextScreen>> presented;

    // What the user saw while waiting for the event scripted at atMs: the
    // last screen presented before then (null when none was).
    const TextScreen* ScreenBefore(std::int64_t atMs) const;

    bool PrinterWrite(std::span<const std::uint8_t> bytes) override;
    void Present() override;
};

}  // namespace vocatrek::testing
