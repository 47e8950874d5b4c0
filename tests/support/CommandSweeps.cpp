#include "tests/support/CommandSweeps.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "cli/commands/DueCommand.h"
#include "cli/commands/ExportCommand.h"
#include "platform/FatalError.h"
#include "text/TerminalText.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/Files.h"
#include "tests/support/JobShopRecords.h"

namespace vocatrek::testing {

namespace {

namespace fs = std::filesystem;

// The due list's day, and its shops kept three a part of memory: some
// thirty shops due make a dozen runs in all four temporary files.
const CalendarDate kToday{.year = 2024, .month = 6, .day = 15};
constexpr int kDueDays = 14;
constexpr std::size_t kDueMemoryShops = 3;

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

std::map<std::string, std::string> FilesIn(const fs::path& folder, const std::string& only = {}) {
    std::map<std::string, std::string> files;
    std::error_code missing;
    for (const auto& entry : fs::directory_iterator(folder, missing)) {
        const std::string name = entry.path().filename().string();
        if (!only.empty() && name != only && name.rfind("." + only + ".", 0) != 0) continue;
        files[name] = ReadFile(entry.path().string());
    }
    return files;
}

}  // namespace

const char* NameOf(SweepCommand command) {
    switch (command) {
        case SweepCommand::ExportFile: return "export -o FILE";
        case SweepCommand::ExportSheet: return "export --format xlsx -o FILE";
        case SweepCommand::ExportVdir: return "export --format vdir -o DIR";
        case SweepCommand::Due: return "due";
    }
    return "?";
}

const char* TestNameOf(SweepCommand command) {
    switch (command) {
        case SweepCommand::ExportFile: return "ExportFile";
        case SweepCommand::ExportSheet: return "ExportSheet";
        case SweepCommand::ExportVdir: return "ExportVdir";
        case SweepCommand::Due: return "Due";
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
            before_ = FilesIn(OutputPath());
            break;
        }
        case SweepCommand::Due: break;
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
        case SweepCommand::Due: break;
    }
    return dir_.path() + "/tmp";
}

void CommandScratch::Prepare() {
    WriteStates(dir_, Current());
    const fs::path output = OutputPath();
    const bool folder = command_ == SweepCommand::ExportVdir || command_ == SweepCommand::Due;
    if (folder) {
        fs::remove_all(output);
        fs::create_directory(output);
    }
    for (const auto& [name, bytes] : Outputs()) fs::remove(folder ? output / name : fs::path(dir_.path()) / name);
    for (const auto& [name, bytes] : before_)
        WriteFile(((folder ? output : fs::path(dir_.path())) / name).string(), bytes);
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
            exporting.format = cli::ExportFormat::Vdir;
            exporting.noWait = true;
            break;
        case SweepCommand::Due:
            run.status = cli::RunDue(io, {.days = kDueDays, .states = {}}, kToday, out, err, oneThread, kDueMemoryShops);
            break;
    }
    if (command_ != SweepCommand::Due) run.status = cli::RunExport(io, exporting, out, err, oneThread);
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
        case SweepCommand::ExportVdir:
        case SweepCommand::Due: break;
    }
    return FilesIn(OutputPath());
}

bool CommandScratch::IsWorkFile(const std::string& name) {
    constexpr std::size_t kSuffix = 6;
    if (name.size() < kSuffix + 3 || name.front() != '.' || name[name.size() - kSuffix - 1] != '.') return false;
    for (std::size_t k = name.size() - kSuffix; k < name.size(); ++k)
        if (!std::isalnum(static_cast<unsigned char>(name[k]))) return false;
    return true;
}

std::string CommandScratch::WrongOutputs(const std::map<std::string, std::string>& made, Ending ending) const {
    std::string wrong;
    for (const auto& [name, bytes] : Outputs()) {
        if (IsWorkFile(name)) {
            if (ending != Ending::Stopped) wrong += "work file " + name + " left; ";
            continue;
        }
        const auto old = before_.find(name);
        const auto now = made.find(name);
        const bool isOld = old != before_.end() && old->second == bytes;
        bool isNew = now != made.end() && now->second == bytes;
        if (command_ == SweepCommand::ExportSheet) isNew = !isOld && IsWholeZip(bytes);
        if (command_ == SweepCommand::ExportFile && ending == Ending::FailedPassingAStateOver && now != made.end()) {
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
        if (command_ == SweepCommand::Due) wrong += "a temporary file left in TMPDIR; ";
        else if (!isOld && !isNew) wrong += name + " neither old nor new; ";
    }
    return wrong;
}

std::string CommandScratch::WrongNextRun(const CommandRun& clean, const std::map<std::string, std::string>& made) {
    PosixFileIo sound;
    const CommandRun again = Run(sound);
    std::string wrong;
    if (again.status != cli::kDone || (command_ != SweepCommand::ExportVdir && again.out != clean.out))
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

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

bool IsWholeZip(const std::string& bytes) {
    // The end-of-central-directory record: 22 bytes when there is no
    // comment, as the library writes it.
    return bytes.size() >= 22 && bytes.compare(bytes.size() - 22, 4, "PK\x05\x06") == 0;
}

}  // namespace vocatrek::testing
