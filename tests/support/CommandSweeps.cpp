#include "tests/support/CommandSweeps.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "cli/calendar/CalendarExport.h"
#include "cli/commands/DueCommand.h"
#include "cli/commands/ExportCommand.h"
#include "cli/commands/ImportCommand.h"
#include "platform/FatalError.h"
#include "store/history/ContactHistory.h"
#include "store/history/HistoryJob.h"
#include "text/TerminalText.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/Files.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/SheetRows.h"
#include "store/records/ShopIds.h"

namespace vocatrek::testing {

namespace {

namespace fs = std::filesystem;

// The due list's day, and its shops kept three a part of memory: some
// thirty shops due make a dozen runs in all four temporary files.
const CalendarDate kToday{.year = 2024, .month = 6, .day = 15};
// The time of the cards' REV, the same in every run.
constexpr std::time_t kWrittenAt = 1718445600;
constexpr int kDueDays = 14;
constexpr std::size_t kDueMemoryShops = 3;
// The moment the calendar is stamped with: 2024-06-15 12:00 UTC.
constexpr std::time_t kNow = 1718452800;

// A state's shops: every fifth never sent, one a date that is no date,
// the others sent on days of the 1990s (all due).
std::vector<JobShopRecord> Shops(const std::string& code, int count) {
    std::vector<JobShopRecord> shops;
    for (int k = 1; k <= count; ++k) {
        JobShopRecord shop = Shop(code + " SHOP " + std::to_string(k));
        const bool never = k % 5 == 0;
        shop[Field::LastSent1] = never ? "  " : k == 7 ? "99" : std::to_string(10 + k % 3);
        shop[Field::LastSent2] = never ? "  " : std::to_string(10 + k % 17);
        shop[Field::LastSent3] = never ? "  " : std::to_string(90 + k % 9);
        shops.push_back(shop);
    }
    return shops;
}

// The state files now, and as they were at the export that left the old
// folder of cards: a Texas shop since renamed, an Illinois one whose
// phone has changed.
struct StateFiles {
    std::string illinois, texas;
};
StateFiles Current() { return {RecordFile(Shops("IL", 18)), RecordFile(Shops("TX", 12))}; }
StateFiles Earlier() {
    std::vector<JobShopRecord> illinois = Shops("IL", 18), texas = Shops("TX", 12);
    illinois[1][Field::Phone] = "(217) 555-0111";
    texas[2][Field::Name] = "TX OLD NAME";
    return {RecordFile(illinois), RecordFile(texas)};
}

void WriteStates(const TempDirectory& dir, const StateFiles& states) {
    dir.Write("IL.DAT", states.illinois);
    dir.Write("TX.DAT", states.texas);
}

// The import's sheet, as the user saved it from an export of the state
// files now: a phone changed, a shop renamed (the history holds two of
// its contacts), one marked Y, a new shop in each state; and the history.
constexpr const char* kSheet = "in.csv";
std::string History() {
    std::string history = std::string(kHistoryHeader) + "\r\n";
    const std::vector<JobShopRecord> texas = Shops("TX", 12), illinois = Shops("IL", 18);
    for (const CalendarDate& day : {CalendarDate{2024, 6, 3}, CalendarDate{2024, 6, 10}})
        history += HistoryLine(ContactWith("TX", PackRecord(texas[2]), day, ContactMethod::Mail, ""));
    return history + HistoryLine(ContactWith("IL", PackRecord(illinois[3]), {2024, 6, 4}, ContactMethod::Phone, ""));
}
std::string EditedSheet() {
    PosixFileIo io;
    std::ostringstream out, err;
    if (cli::RunExport(io, {}, out, err, {.workers = 0}) != cli::kDone) throw std::runtime_error("the export failed");
    SheetRows sheet(out.str());
    sheet.Set("IL SHOP 2", "Phone", "(217) 555-7777");
    sheet.Set("TX SHOP 3", "Name", "TX SHOP THREE");
    sheet.Set("IL SHOP 5", "Status", "Y");
    sheet.AddLike("IL SHOP 1", {{"Name", "IL NEW SHOP"}, {"Id", ""}});
    sheet.AddLike("TX SHOP 1", {{"Name", "TX NEW SHOP"}, {"Id", ""}});
    return sheet.Csv();
}

std::map<std::string, std::string> FilesIn(const fs::path& folder, const std::string& only = {},
                                           const std::string& but = {}) {
    std::map<std::string, std::string> files;
    std::error_code missing;
    for (const auto& entry : fs::directory_iterator(folder, missing)) {
        const std::string name = entry.path().filename().string();
        if (!only.empty() && name != only && name.rfind("." + only + ".", 0) != 0) continue;
        if (!entry.is_regular_file() || (!but.empty() && name == but)) continue;
        files[name] = ReadFile(entry.path().string());
    }
    return files;
}

// Where the files of the data directory stand among the outputs of a
// vdir export, which takes the cards changed elsewhere into them.
constexpr std::string_view kDataPrefix = "data/";

std::string CardOf(const std::string& code, const JobShopRecord& shop) {
    return "cards/" + ShopIds().Assign(code, PackRecord(shop)) + ".vcf";
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// What a phone's sync leaves in the folder after the earlier export: a
// card whose phone was edited there (its lines LF-ended, a parameter's
// case changed), a card deleted there, and a card made there (TX by its
// address).
void ChangeElsewhere(const TempDirectory& dir) {
    const std::vector<JobShopRecord> illinois = Shops("IL", 18);
    const std::string edited = CardOf("IL", illinois[4]);
    dir.Write(edited, Replaced(Replaced(dir.Read(edited), "TEL;TYPE=WORK,VOICE:(217) 555-0100",
                                        "TEL;TYPE=work,voice:(217) 555-7777"),
                               "\r\n", "\n"));
    fs::remove(fs::path(dir.path()) / CardOf("IL", illinois[5]));
    dir.Write("cards/0f0e0d0c-0b0a-4908-8706-050403020100.vcf",
              "BEGIN:VCARD\nVERSION:3.0\nUID:0f0e0d0c-0b0a-4908-8706-050403020100\nFN:TX Shop From A Phone\n"
              "ORG:TX Shop From A Phone\nADR;TYPE=WORK:;;9 Elm St;Austin;TX;78701;USA\n"
              "TEL;TYPE=WORK,VOICE:(512) 555-0142\nEND:VCARD\n");
}

// A contact of the history with a next step to come: the calendar's
// event.
void WriteNextStep(const TempDirectory& dir) {
    const RecordBytes shop = PackRecord(Shops("IL", 1).front());
    ContactDetails next;
    next.next = CalendarDate{2024, 7, 1};
    dir.Write(kHistoryFile, std::string(kHistoryHeader) + "\r\n" +
                                HistoryLine(ContactWith("IL", shop, {2024, 6, 1}, ContactMethod::Phone, "call back",
                                                        next)));
}

// A time's day in UTC: the local day of every run.
CalendarDate UtcDate(std::time_t at) { return DateFromDays(static_cast<long>(at / 86400)); }

}  // namespace

const char* NameOf(SweepCommand command) {
    switch (command) {
        case SweepCommand::ExportFile: return "export -o FILE";
        case SweepCommand::ExportSheet: return "export --format xlsx -o FILE";
        case SweepCommand::ExportVdir: return "export --format vdir -o DIR";
        case SweepCommand::Due: return "due";
        case SweepCommand::Import: return "import FILE.csv";
        case SweepCommand::ExportCalendar: return "export --format ics -o FILE";
        case SweepCommand::ExportCalendarVdir: return "export --format ics-vdir -o DIR";
    }
    return "?";
}

const char* TestNameOf(SweepCommand command) {
    switch (command) {
        case SweepCommand::ExportFile: return "ExportFile";
        case SweepCommand::ExportSheet: return "ExportSheet";
        case SweepCommand::ExportVdir: return "ExportVdir";
        case SweepCommand::Due: return "Due";
        case SweepCommand::Import: return "Import";
        case SweepCommand::ExportCalendar: return "ExportCalendar";
        case SweepCommand::ExportCalendarVdir: return "ExportCalendarVdir";
    }
    return "Unknown";
}

CommandScratch::CommandScratch(SweepCommand command) : command_(command) {
    if (const char* tmpdir = std::getenv("TMPDIR")) {
        hadTmpdir_ = true;
        oldTmpdir_ = tmpdir;
    }
    ::setenv("TMPDIR", (dir_.path() + "/tmp").c_str(), 1);
    switch (command_) {
        case SweepCommand::ExportFile: before_ = {{"out.csv", "List,Name\r\nIL,AN OLD EXPORT\r\n"}}; break;
        case SweepCommand::ExportSheet: before_ = {{"out.xlsx", "an old spreadsheet"}}; break;
        case SweepCommand::ExportVdir: {
            // The folder as the earlier export left it, and a file of the
            // user's beside the cards.
            WriteStates(dir_, Earlier());
            PosixFileIo io;
            if (Run(io).status != cli::kDone) throw std::runtime_error("the earlier export failed");
            dir_.Write("cards/notes.txt", "a note of the user's\n");
            ChangeElsewhere(dir_);
            before_ = FilesIn(OutputPath());
            fs::remove(fs::path(dir_.path()) / "HISTORY.CSV");
            WriteStates(dir_, Current());
            for (auto& [name, bytes] : FilesIn(dir_.path())) before_[std::string(kDataPrefix) + name] = bytes;
            break;
        }
        case SweepCommand::Due: break;
        case SweepCommand::Import:
            WriteStates(dir_, Current());
            sheet_ = EditedSheet();
            before_ = {{"IL.DAT", dir_.Read("IL.DAT")}, {"TX.DAT", dir_.Read("TX.DAT")}, {kHistoryFile, History()}};
            break;
        case SweepCommand::ExportCalendar:
            before_ = {{"out.ics", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"}};
            WriteNextStep(dir_);
            break;
        case SweepCommand::ExportCalendarVdir: {
            // The folder as the earlier export left it, a task ticked done
            // on the phone since, and a file of the user's beside the items.
            WriteStates(dir_, Earlier());
            WriteNextStep(dir_);
            PosixFileIo io;
            if (Run(io).status != cli::kDone) throw std::runtime_error("the earlier export failed");
            const std::string done = "calendar/" + ShopIds().Assign("IL", PackRecord(Shops("IL", 18)[2])) +
                                     "-follow-up.ics";
            dir_.Write(done, Replaced(dir_.Read(done), "STATUS:NEEDS-ACTION",
                                      "STATUS:COMPLETED\r\nCOMPLETED:20240614T120000Z"));
            dir_.Write("calendar/notes.txt", "a note of the user's\n");
            before_ = FilesIn(OutputPath());
            WriteStates(dir_, Current());
            for (auto& [name, bytes] : FilesIn(dir_.path())) before_[std::string(kDataPrefix) + name] = bytes;
            break;
        }
    }
    Prepare();
}

CommandScratch::~CommandScratch() {
    if (hadTmpdir_)
        ::setenv("TMPDIR", oldTmpdir_.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

std::string CommandScratch::OutputPath() const {
    switch (command_) {
        case SweepCommand::ExportFile: return dir_.path() + "/out.csv";
        case SweepCommand::ExportSheet: return dir_.path() + "/out.xlsx";
        case SweepCommand::ExportVdir: return dir_.path() + "/cards";
        case SweepCommand::Import: return dir_.path();
        case SweepCommand::ExportCalendar: return dir_.path() + "/out.ics";
        case SweepCommand::ExportCalendarVdir: return dir_.path() + "/calendar";
        case SweepCommand::Due: break;
    }
    return dir_.path() + "/tmp";
}

void CommandScratch::Prepare() {
    if (command_ == SweepCommand::Import) {
        for (const auto& [name, bytes] : Outputs()) fs::remove(fs::path(dir_.path()) / name);
        for (const auto& [name, bytes] : before_) dir_.Write(name, bytes);
        dir_.Write(kSheet, sheet_);
        return;
    }
    WriteStates(dir_, Current());
    const fs::path output = OutputPath();
    const bool folder = KeepsAFolder(command_) || command_ == SweepCommand::Due;
    if (folder) {
        fs::remove_all(output);
        fs::create_directory(output);
    }
    for (const auto& [name, bytes] : Outputs())
        if (!name.starts_with(kDataPrefix)) fs::remove(folder ? output / name : fs::path(dir_.path()) / name);
    // The data directory as it was, but for the folder and TMPDIR.
    if (KeepsAFolder(command_))
        for (const auto& [name, bytes] : FilesIn(dir_.path())) fs::remove(fs::path(dir_.path()) / name);
    for (const auto& [name, bytes] : before_) {
        if (name.starts_with(kDataPrefix))
            WriteFile((fs::path(dir_.path()) / name.substr(kDataPrefix.size())).string(), bytes);
        else
            WriteFile(((folder ? output : fs::path(dir_.path())) / name).string(), bytes);
    }
}

CommandRun CommandScratch::Run(FileIo& io) {
    std::ostringstream out, err;
    const cli::StateWorkShape oneThread{.workers = 0};
    cli::ExportOptions exporting;
    exporting.outputFile = OutputPath();
    CommandRun run;
    // A failure the command throws ends it as the command line ends it:
    // its one line, status 1 (RunInvocation.cpp).
    try {
    switch (command_) {
        case SweepCommand::ExportFile: break;
        case SweepCommand::ExportSheet: exporting.format = cli::ExportFormat::Xlsx; break;
        case SweepCommand::ExportVdir:
            // As the command line runs it (the cards it takes in change
            // the shops).
            FinishUnfinishedChange(io);
            exporting.format = cli::ExportFormat::Vdir;
            exporting.noWait = true;
            exporting.takeNew = true;
            exporting.writtenAt = kWrittenAt;
            break;
        case SweepCommand::Due:
            run.status = cli::RunDue(io, {.days = kDueDays, .states = {}}, kToday, out, err, oneThread, kDueMemoryShops);
            break;
        case SweepCommand::Import: {
            // As the command line runs it: a change a stopped run left is
            // finished first.
            FinishUnfinishedChange(io);
            cli::ImportOptions importing;
            importing.file = kSheet;
            importing.noWait = true;
            run.status = cli::RunImport(io, importing, out, err);
            break;
        }
        case SweepCommand::ExportCalendar:
        case SweepCommand::ExportCalendarVdir:
            exporting.format =
                command_ == SweepCommand::ExportCalendar ? cli::ExportFormat::Ics : cli::ExportFormat::IcsVdir;
            exporting.days = kDueDays;
            exporting.noWait = true;
            run.status = cli::RunCalendarExport(io, exporting, {.today = kToday, .now = kNow, .localDate = UtcDate},
                                                out, err, [](int) {});
            break;
    }
    if (command_ != SweepCommand::Due && command_ != SweepCommand::Import && command_ != SweepCommand::ExportCalendar &&
        command_ != SweepCommand::ExportCalendarVdir)
        run.status = cli::RunExport(io, exporting, out, err, oneThread);
    } catch (const FatalError& e) {
        err << TerminalText(e.Message()) << "\n";
        run.status = cli::kFailed;
    }
    run.out = out.str();
    run.err = err.str();
    return run;
}

std::map<std::string, std::string> CommandScratch::Outputs() const {
    switch (command_) {
        case SweepCommand::ExportFile: return FilesIn(dir_.path(), "out.csv");
        case SweepCommand::ExportSheet: return FilesIn(dir_.path(), "out.xlsx");
        case SweepCommand::Import: return FilesIn(dir_.path(), {}, kSheet);
        case SweepCommand::ExportCalendar: return FilesIn(dir_.path(), "out.ics");
        case SweepCommand::ExportVdir:
        case SweepCommand::ExportCalendarVdir: {
            std::map<std::string, std::string> files = FilesIn(OutputPath());
            for (auto& [name, bytes] : FilesIn(dir_.path())) files[std::string(kDataPrefix) + name] = bytes;
            return files;
        }
        case SweepCommand::Due: break;
    }
    return FilesIn(OutputPath());
}

bool CommandScratch::IsWorkFile(const std::string& name) {
    if (name.rfind("!!", 0) == 0 || name == "HISTORY.NEW" || name == kHistoryJobFile) return true;
    constexpr std::size_t kSuffix = 6;
    if (name.size() < kSuffix + 3 || name.front() != '.' || name[name.size() - kSuffix - 1] != '.') return false;
    for (std::size_t k = name.size() - kSuffix; k < name.size(); ++k)
        if (!std::isalnum(static_cast<unsigned char>(name[k]))) return false;
    return true;
}

bool CommandScratch::IsItsFile(const std::string& named) const {
    // The vdir export's cards taken in change the shops as an import does.
    if (command_ != SweepCommand::Import && !KeepsAFolder(command_)) return false;
    std::string file = named;
    for (const char* what : {"the owner of ", "the permissions of "})
        if (file.rfind(what, 0) == 0) file.erase(0, std::string(what).size());
    for (const std::string& start : {std::string("IL.DAT"), std::string("TX.DAT"), std::string("!!"),
                                     std::string("HISTORY."), std::string(kSheet), dir_.path(),
                                     fs::canonical(dir_.path()).string()})
        if (file.rfind(start, 0) == 0) return true;
    return file == "." || file == "the current directory";
}

namespace {

// An import's files: each state file old or new; the history old while
// Texas, which holds the renamed shop, is, and new when it is new, but
// for the job that says its lines are still to follow (or, its removal
// failed, that the next start has nothing left to do but remove it).
std::string WrongImportOutputs(const std::map<std::string, std::string>& now,
                               const std::map<std::string, std::string>& before,
                               const std::map<std::string, std::string>& made, CommandScratch::Ending ending) {
    std::string wrong;
    auto file = [](const std::map<std::string, std::string>& files, const std::string& name) {
        const auto at = files.find(name);
        return at == files.end() ? std::string("(none)") : at->second;
    };
    for (const char* state : {"IL.DAT", "TX.DAT"})
        if (file(now, state) != file(before, state) && file(now, state) != file(made, state))
            wrong += std::string(state) + " neither old nor new; ";
    const bool texasNew = file(now, "TX.DAT") == file(made, "TX.DAT");
    const bool job = now.contains(kHistoryJobFile);
    const std::string history = file(now, kHistoryFile);
    if (history != file(texasNew ? made : before, kHistoryFile) && !(texasNew && job && history == file(before, kHistoryFile)))
        wrong += std::string("the history ") + (history == file(before, kHistoryFile) ? "old" : "new") +
                 " while TX.DAT is " + (texasNew ? "new" : "old") + "; ";
    for (const auto& [name, bytes] : now) {
        if (!CommandScratch::IsWorkFile(name) || ending == CommandScratch::Ending::Stopped) continue;
        if (name == kHistoryJobFile && texasNew) continue;
        wrong += "work file " + name + " left; ";
    }
    return wrong;
}

}  // namespace

std::string CommandScratch::WrongOutputs(const std::map<std::string, std::string>& made, Ending ending) const {
    if (command_ == SweepCommand::Import) return WrongImportOutputs(Outputs(), before_, made, ending);
    std::string wrong;
    for (const auto& [name, bytes] : Outputs()) {
        if (IsWorkFile(name)) {
            if (ending != Ending::Stopped) wrong += "work file " + name + " left; ";
            continue;
        }
        const auto old = before_.find(name);
        const auto now = made.find(name);
        // A work file of the data directory's (the new state file, a job of
        // the history) a stop left: the next run finishes or removes it.
        if (name.starts_with(kDataPrefix) && old == before_.end() && now == made.end()) {
            if (ending != Ending::Stopped) wrong += name + " left; ";
            continue;
        }
        const bool isOld = old != before_.end() && old->second == bytes;
        bool isNew = now != made.end() && now->second == bytes;
        if (command_ == SweepCommand::ExportSheet) isNew = !isOld && IsWholeZip(bytes);
        const bool lines = command_ == SweepCommand::ExportFile || command_ == SweepCommand::ExportCalendar;
        if (lines && ending == Ending::FailedPassingAStateOver && now != made.end()) {
            const std::vector<std::string> all = LinesOf(now->second);
            auto at = all.begin();
            bool within = true;
            for (const std::string& line : LinesOf(bytes)) {
                at = std::find(at, all.end(), line);
                if (at == all.end()) {
                    within = false;
                    break;
                }
                ++at;
            }
            isNew = isNew || within;
        }
        // A state passed over keeps what the status knew of its cards, beside
        // what the others' are now.
        const bool statusOfSome = command_ == SweepCommand::ExportVdir && name == ".vocatrek-status" &&
                                  ending == Ending::FailedPassingAStateOver;
        if (command_ == SweepCommand::Due) wrong += "a temporary file left in TMPDIR; ";
        else if (!isOld && !isNew && !statusOfSome) wrong += name + " neither old nor new; ";
    }
    return wrong;
}

std::string CommandScratch::WrongNextRun(const CommandRun& clean, const std::map<std::string, std::string>& made) {
    PosixFileIo sound;
    const CommandRun again = Run(sound);
    std::string wrong;
    const bool countsWhatWasLeft = KeepsAFolder(command_) || command_ == SweepCommand::Import;
    if (again.status != cli::kDone || (!countsWhatWasLeft && again.out != clean.out))
        wrong += "the next run said " + again.out + again.err + "; ";
    const std::map<std::string, std::string> after = Outputs();
    if (command_ == SweepCommand::ExportSheet) {
        if (after.size() != 1 || !IsWholeZip(after.begin()->second)) wrong += "the next run left no whole sheet alone; ";
    } else if (after != made) {
        wrong += "the next run left other files; ";
    }
    return wrong;
}

CommandProbe ProbeCommand(CommandScratch& scratch) {
    PosixFileIo posix;
    FaultyFileIo counting(posix);
    counting.skipSync = true;
    scratch.Prepare();
    CommandProbe probe;
    probe.clean = scratch.Run(counting);
    probe.made = scratch.Outputs();
    probe.log = counting.log();
    return probe;
}

bool IsWholeZip(const std::string& bytes) {
    // The end-of-central-directory record: 22 bytes when there is no
    // comment, as the library writes it.
    return bytes.size() >= 22 && bytes.compare(bytes.size() - 22, 4, "PK\x05\x06") == 0;
}

}  // namespace vocatrek::testing
