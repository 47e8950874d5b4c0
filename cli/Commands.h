#pragma once
// The commands of the command line, each run in the data directory (the
// current directory when it is called). Output goes to out, messages and
// errors to err, one line each, every text shown as the program shows
// it (TerminalText.h); each returns the exit status: 0 done, 1 failed (or,
// for find, log, contact and check, nothing found and problems found;
// for export, find, due and check, a state file passed over). Only import
// and contact write data files; they wait while another copy writes
// (unless told not to), the others never wait.

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/text/LastSent.h"
#include "cli/reading/DueList.h"
#include "cli/reading/OrderedStateWork.h"
#include "cli/WaitForOtherCopy.h"
#include "platform/printer/PrinterPort.h"
#include "store/history/ContactHistory.h"
#include "store/files/FileIo.h"

namespace vocatrek::cli {

inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;
inline constexpr int kWrongUsage = 2;

enum class ExportFormat { Csv, Vcard, Vdir, Xlsx };
enum class ImportFormat { Csv, Vcard };

struct ExportOptions {
    ExportFormat format = ExportFormat::Csv;
    std::vector<std::string> states;  // codes; empty: every state file present
    bool includeDeleted = false;
    bool byteOrderMark = false;
    std::string outputFile;           // empty or "-": standard output (never for Xlsx; for Vdir the folder)
    bool noWait = false;  // another export writing the folder of Vdir: fail at once instead of waiting
};

struct ImportOptions {
    std::optional<std::string> state;
    bool dryRun = false;
    bool noWait = false;  // another copy writing: fail at once instead of waiting
    std::string file;          // "-": standard input; for vCards also a folder of .vcf files
    std::string encoding;      // iconv's name of the file's encoding; empty: UTF-8
    bool ignoreUnknown = false;  // leave out columns of unknown names
    // none: vCard for a folder or a name ending .vcf or .vcard, else CSV
    std::optional<ImportFormat> format = std::nullopt;
};

struct FindOptions {
    std::vector<std::string> states;
    std::string text;  // UTF-8; the words of the command line joined by one space
};

struct DueOptions {
    int days = 14;
    std::vector<std::string> states;
};

enum class LogFormat { Text, Csv, Xlsx };

struct LogOptions {
    std::optional<CalendarDate> from, to;  // none: the last 7 days, today the last
    std::vector<std::string> states;
    LogFormat format = LogFormat::Text;
    bool print = false;  // the text to the program's printer, not standard output
    std::string outputFile = {};  // Xlsx: the spreadsheet written (never standard output)
    bool weeks = false;  // one line per claim week instead
    std::optional<int> minimum = {};  // employer contacts a week; none: the claim's setting
};

struct ContactOptions {
    std::string state;  // the code of the state file; empty: an activity that names no shop
    std::string text;   // UTF-8: the one shop whose fields hold it
    ContactMethod method = ContactMethod::Mail;
    std::optional<CalendarDate> date;  // none: today
    std::string note;   // code page 437, at most kNoteLength characters
    bool noWait = false;
    ContactDetails details = {};  // code page 437 texts; an empty Person is the shop's Attention
    bool undo = false;  // take back the newest contact instead
};

// shape: how the commands that read every state file share out the work
// among threads (tests compare every shape with one thread's). pause: how
// the wait for another export of the same folder passes its time.
int RunExport(FileIo& io, const ExportOptions& options, std::ostream& out, std::ostream& err,
              const StateWorkShape& shape = {}, const PauseFor& pause = SleepFor);
// pause: how the wait for another copy passes its time (tests pass their own).
int RunImport(FileIo& io, const ImportOptions& options, std::ostream& out, std::ostream& err,
              const PauseFor& pause = SleepFor);
int RunFind(FileIo& io, const FindOptions& options, std::ostream& out, std::ostream& err,
            const StateWorkShape& shape = {});
// today: the local date the days are counted to. memoryShops: the shops
// kept in each part of memory before the temporary files take them
// (DueList.h; tests make it small).
int RunDue(FileIo& io, const DueOptions& options, const CalendarDate& today, std::ostream& out,
           std::ostream& err, const StateWorkShape& shape = {}, std::size_t memoryShops = DueList::kMemoryShops);
int RunCheck(FileIo& io, std::ostream& out, std::ostream& err);
// today: the local date the default range ends on. getenv: where the
// printer of --print is found (PrinterPort.h).
int RunLog(FileIo& io, const LogOptions& options, const CalendarDate& today, const EnvironmentLookup& getenv,
           std::ostream& out, std::ostream& err);
// today: the date of a contact given none.
int RunContact(FileIo& io, const ContactOptions& options, const CalendarDate& today, std::ostream& out,
               std::ostream& err, const PauseFor& pause = SleepFor);

}  // namespace vocatrek::cli
