#pragma once
// `vocatrek print labels|envelopes|letters`: the shops chosen as export,
// due or find choose them, as a PDF of label sheets, envelopes or cover
// letters (pdf/PdfPrint.h), to a file, a printer or the data directory
// (cli/output/PdfDelivery.h), and with --record each shop printed for
// recorded as a Mail contact today, as the program's P and Y record it,
// with the position of --position.
//
// What it is printed with comes from the options, else the settings
// (sheet, envelope, letter, paper, return-address), else the defaults of
// the paper. Nothing is written when a sheet, envelope or paper is
// unknown, a start label is not on the sheet, a letter has no template
// or its template names a field there is none of (exit 2), or there is
// no shop to print (exit 1).

#include <optional>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/WaitForOtherCopy.h"
#include "pdf/PdfPrint.h"

namespace vocatrek::cli {

struct PrintOptions {
    PrintKind kind = PrintKind::Labels;
    std::vector<std::string> states;  // codes; empty: every state file present
    std::optional<int> dueDays;       // --due: the shops due after more than these days
    std::optional<std::string> find;  // --find: the shops that hold it (UTF-8)
    std::string outputFile;           // -o: a path, as the command runs it
    std::string outputShown;          // the file as it was given, for the summary
    std::string destination;          // -P: a print destination
    bool record = false;
    bool noWait = false;
    // As given; empty: the setting, else the default.
    std::string sheet, envelope, paper;
    int start = 1;
    std::string letterTemplate;  // --template: a path, as the command runs it
    std::string letterShown;     // the template as it was given, for messages
    std::string position;        // {Position} (UTF-8)
    // The position as the contacts of --record carry it (code page 437,
    // at most kPositionLength characters); empty without --position.
    std::string positionRecorded;
};

// today: the day recorded and a letter's {Date}. pause: how a wait for
// another copy's lock passes its time.
int RunPrint(FileIo& io, const PrintOptions& options, const CommandContext& context,
             const PauseFor& pause = SleepFor);

extern const Command kPrintCommand;

}  // namespace vocatrek::cli
