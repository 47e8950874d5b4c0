#pragma once
// The commands of the command line that the fault and crash sweeps stop
// at every I/O call: `export -o FILE` (a CSV, a spreadsheet and a
// calendar, which reads the contact history too), `export --format vdir
// -o DIR`, `export --format ics-vdir -o DIR` (a task done on a phone taken
// in), `due` with so many shops due that its lines go through its
// temporary files, and `import` of an exported sheet edited (a phone
// changed, a shop renamed whose contacts follow it, one marked Y, new rows
// in both states). Each runs in one scratch directory as the command line
// runs it (one thread, so the calls come in one order; a change a stopped
// run left finished first), on the same state files, against what an
// earlier export left: an old FILE, and an old folder of cards in which
// one card is to be rewritten, one added and one removed, beside a file
// of the user's; and in which, since, a phone's sync edited a card (its
// shop takes the new phone number), deleted one (it is written again) and
// made one (it becomes a shop: the export runs with --take-new).

#include <map>
#include <string>
#include <vector>

#include "store/files/FileIo.h"
#include "tests/support/Files.h"
#include "tests/support/PassThroughFileIo.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek::testing {

enum class SweepCommand { ExportFile, ExportSheet, ExportVdir, Due, Import, ExportCalendar, ExportCalendarVdir };
inline constexpr SweepCommand kSweepCommands[] = {
    SweepCommand::ExportFile, SweepCommand::ExportSheet,    SweepCommand::ExportVdir,        SweepCommand::Due,
    SweepCommand::Import,     SweepCommand::ExportCalendar, SweepCommand::ExportCalendarVdir};
// Whether the command keeps a folder in step and may change the data
// directory (the cards taken in, the follow-ups done on a phone).
inline bool KeepsAFolder(SweepCommand command) {
    return command == SweepCommand::ExportVdir || command == SweepCommand::ExportCalendarVdir;
}
// "export -o FILE", ...
const char* NameOf(SweepCommand command);
// "ExportFile", ...: as a test's name.
const char* TestNameOf(SweepCommand command);

struct CommandRun {
    int status = -1;
    std::string out, err;
};

// The scratch directory of a command's sweep, entered, with a TMPDIR of
// its own for the command's temporary files (the variable as it was once
// the sweep is left).
class CommandScratch {
public:
    explicit CommandScratch(SweepCommand command);
    ~CommandScratch();
    CommandScratch(const CommandScratch&) = delete;
    CommandScratch& operator=(const CommandScratch&) = delete;

    // Everything as before a run: the state files, the old output, an
    // empty TMPDIR; whatever a run left is removed.
    void Prepare();
    // The command through io; what it said.
    CommandRun Run(FileIo& io);
    // The files of the output by name: FILE and the files beside it of
    // its name; every file of the folder of cards, and of the data
    // directory as "data/NAME" (the cards taken in change the state
    // files); every file in TMPDIR; for an import every file of the data
    // directory but the sheet.
    std::map<std::string, std::string> Outputs() const;
    // What Outputs() held after Prepare().
    const std::map<std::string, std::string>& before() const { return before_; }
    // Whether a name of Outputs() is a work file of the output
    // (".NAME.XXXXXX"; an import's "!!DONE!!.XX", "!!TEMP!!.SRT" and
    // "HISTORY.NEW", and the job of a change to be finished, "HISTORY.JOB").
    static bool IsWorkFile(const std::string& name);
    // Whether a file named in a failure's line is one the command writes
    // or reads (for an import and a vdir export: of the data directory).
    bool IsItsFile(const std::string& named) const;

    // How a run that did not finish ended.
    enum class Ending {
        Failed,                    // a call failed and the command ended
        FailedPassingAStateOver,   // ... and it passed a state file over, going on with the others
        Stopped,                   // it stopped dead at a call
    };
    // What is wrong with the outputs now ("" when sound), made being the
    // outputs of the clean run: FILE old or new and whole (after a state
    // file passed over, FILE may hold the others' rows: its lines are the
    // new ones in their order, some left out), each card old or new, no
    // file in TMPDIR; a work file only after a stop. For an import: each
    // state file old or new, and the history with the renamed shop's
    // lines moved exactly when its state file is new, but for the job
    // that says the lines are still to follow.
    std::string WrongOutputs(const std::map<std::string, std::string>& made, Ending ending) const;
    // What is wrong with the next run on a sound disk ("" when sound): it
    // ends with status 0 and leaves the outputs of the clean run (a
    // spreadsheet whole: its bytes hold the time it was made), saying what
    // the clean run said (a vdir export and an import count what was left
    // to do).
    std::string WrongNextRun(const CommandRun& clean, const std::map<std::string, std::string>& made);

    SweepCommand command() const { return command_; }
    const TempDirectory& dir() const { return dir_; }
    // FILE, the folder of cards, or TMPDIR.
    std::string OutputPath() const;

private:
    SweepCommand command_;
    TempDirectory dir_;
    std::string oldTmpdir_;
    bool hadTmpdir_ = false;
    std::map<std::string, std::string> before_;
    std::string sheet_;  // an import's input
};

// A clean run of the command through the seam, every call logged: what
// it said, the outputs it left, and its calls.
struct CommandProbe {
    CommandRun clean;
    std::map<std::string, std::string> made;
    std::vector<IoEvent> log;
    long calls() const { return static_cast<long>(log.size()); }
};
CommandProbe ProbeCommand(CommandScratch& scratch);

// Whether bytes are a whole zip file (a spreadsheet): they end in the
// end-of-central-directory record.
bool IsWholeZip(const std::string& bytes);


}  // namespace vocatrek::testing
