#include "cli/commands/ImportCommand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <ostream>

#include "text/AsciiCase.h"
#include "cli/input/ByteSource.h"
#include "cli/CommandOptions.h"
#include "cli/csv/CsvImport.h"
#include "cli/input/ImportDecision.h"
#include "cli/input/ImportReport.h"
#include "cli/input/TextDecoding.h"
#include "cli/output/Folder.h"
#include "cli/output/HeldLines.h"
#include "text/TerminalText.h"
#include "cli/vcard/VcardImport.h"
#include "cli/WaitForOtherCopy.h"
#include "platform/FatalError.h"
#include "store/changes/ShopChanges.h"
#include "store/history/ContactHistory.h"
#include "store/records/StateFile.h"
#include "store/records/StateTable.h"
#include "text/Words.h"

namespace vocatrek::cli {

namespace {

// What an import reads: one file (or standard input), or the .vcf files
// of a folder in the order of their names, whose lines are counted on
// from one file to the next, so a line number alone tells the file.
struct ImportInput {
    struct File {
        std::string path;   // "-": standard input
        std::string shown;  // in messages
        std::int64_t firstLine = 1;
    };
    ImportFormat format = ImportFormat::Csv;
    bool folder = false;
    std::string shown;  // the whole input, in the last line
    std::vector<File> files;

    const File& FileOf(std::int64_t line) const {
        auto after = std::upper_bound(files.begin(), files.end(), line,
                                      [](std::int64_t l, const File& f) { return l < f.firstLine; });
        return after == files.begin() ? files.front() : *(after - 1);
    }
    // "FILE:LINE" or "FILE:LINE:COLUMN".
    std::string Where(std::int64_t line, int column = 0) const {
        const File& file = FileOf(line);
        std::string where = file.shown + ":" + std::to_string(line - file.firstLine + 1);
        if (column > 0) where += ":" + std::to_string(column);
        return where;
    }
    // Another line, as seen from line: "line N" in the same file.
    std::string Other(std::int64_t line, std::int64_t from) const {
        const File& file = FileOf(line);
        if (&file == &FileOf(from)) return "line " + std::to_string(line - file.firstLine + 1);
        return Where(line);
    }
};

// Whether the input is a folder. A name that cannot be looked at for what
// it is (missing, not searchable, below a file) is taken for a file,
// whose opening then says why; FatalError("read", shown) when the look
// fails otherwise.
bool IsDirectory(FileIo& io, const std::string& path, const std::string& shown) {
    FileStatus status;
    if (path == "-") return false;
    if (io.PathStatus(path, status) == 0) return S_ISDIR(status.mode);
    if (errno == ENOENT || errno == EACCES || errno == ENOTDIR || errno == ELOOP || errno == ENAMETOOLONG)
        return false;
    throw FatalError{"read", shown, errno, {}};
}

// The .vcf files of a folder, by name; FatalError("read") when it cannot
// be listed.
std::vector<std::string> CardFilesIn(FileIo& io, const std::string& dir) {
    std::vector<std::string> names;
    for (std::string& name : NamesInFolder(io, dir))
        if (name.front() != '.' && EndsWithLetters(name, ".vcf")) names.push_back(std::move(name));
    std::sort(names.begin(), names.end());
    return names;
}

ImportInput InputOf(FileIo& io, const ImportOptions& options) {
    ImportInput input;
    input.shown = options.file == "-" ? "standard input" : options.file;
    const bool folder = IsDirectory(io, options.file, input.shown);
    input.format = options.format.value_or(folder || EndsWithLetters(options.file, ".vcf") ||
                                                   EndsWithLetters(options.file, ".vcard")
                                               ? ImportFormat::Vcard
                                               : ImportFormat::Csv);
    input.folder = input.format == ImportFormat::Vcard && folder;
    if (input.folder) {
        std::string dir = options.file;
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        for (const std::string& name : CardFilesIn(io, dir)) input.files.push_back({dir + "/" + name, dir + "/" + name});
    } else {
        input.files.push_back({options.file, input.shown});
    }
    return input;
}

// One line on err, shown as the program shows text.
void Say(std::ostream& err, const std::string& text) { err << TerminalText("vocatrek: " + text) << "\n"; }
// The same, held back while a lock is held.
void Say(HeldLines& held, const std::string& text) { held.Add(TerminalText("vocatrek: " + text)); }

// Duplicates told one a line up to this many; the rest summed up, unless
// --verbose.
constexpr std::size_t kDuplicatesTold = 10;

// The rows of the input by state-table row (so in the order of the state
// list), in input order, and the Ids they gave.
struct Gathered {
    std::map<int, StateRows> byState;
    std::vector<std::pair<Uuid, std::int64_t>> ids;  // each with the line of its row
    bool withIds = false;

    void Take(const ImportRow& row) {
        if (row.id) ids.emplace_back(*row.id, row.line);
        withIds = withIds || row.id.has_value();
        StateRows& state = byState[row.state];
        state.stateRow = row.state;
        state.Take(row);
    }
};

// Each row whose Id an earlier row gave, told in input order as a
// problem; how many.
std::int64_t TellIdsGivenAgain(Gathered& gathered, const ImportInput& input, std::ostream& err) {
    std::sort(gathered.ids.begin(), gathered.ids.end());
    std::vector<std::pair<std::int64_t, std::int64_t>> again;  // a line, and the first line of its Id
    for (std::size_t k = 1; k < gathered.ids.size(); ++k) {
        std::size_t first = k - 1;
        while (k < gathered.ids.size() && gathered.ids[k].first == gathered.ids[first].first)
            again.emplace_back(gathered.ids[k++].second, gathered.ids[first].second);
    }
    std::sort(again.begin(), again.end());
    for (const auto& [line, first] : again)
        Say(err, input.Where(line) + ": the same Id as " + input.Other(first, line) + "; a new shop's Id is left empty");
    return static_cast<std::int64_t>(again.size());
}

// What the decision came to for each state file (in the order of the
// state files), kept for what is told after the commit.
struct Decided {
    std::vector<StateDecision> states;
    std::vector<std::int64_t> added, updated, deleted;  // counts, the changes themselves handed over
};

// Each duplicate told in input order, the first ten unless verbose, the
// rest summed up.
void TellDuplicates(const Decided& decided, const ImportInput& input, bool verbose, HeldLines& told) {
    std::vector<Duplicate> duplicates;
    for (const StateDecision& state : decided.states)
        duplicates.insert(duplicates.end(), state.duplicates.begin(), state.duplicates.end());
    std::sort(duplicates.begin(), duplicates.end(),
              [](const Duplicate& a, const Duplicate& b) { return a.line < b.line; });
    std::size_t toldSoFar = 0;
    for (const Duplicate& d : duplicates) {
        if (!verbose && toldSoFar == kDuplicatesTold) break;
        const std::string file(kStateTable[static_cast<std::size_t>(d.state)].file);
        Say(told, input.Where(d.line) + ": skipped, the same Name and Zip as " +
                      (d.sameAs == 0 ? "a shop in " + file : input.Other(d.sameAs, d.line)));
        ++toldSoFar;
    }
    if (toldSoFar < duplicates.size())
        Say(told, "and " + std::to_string(duplicates.size() - toldSoFar) + " more; --verbose lists every one");
}

// False when a state file would hold more than it may, told once for
// each such file at the row that would overfill it.
bool CheckRoom(const Decided& decided, const std::vector<int>& rows, const ImportInput& input, HeldLines& told) {
    bool room = true;
    for (std::size_t k = 0; k < decided.states.size(); ++k) {
        if (decided.states[k].overfilledAt == 0) continue;
        room = false;
        Say(told, input.Where(decided.states[k].overfilledAt) + ": " +
                      std::string(kStateTable[static_cast<std::size_t>(rows[k])].file) + " would hold more than " +
                      std::to_string(kMaxRecords) + " shops");
    }
    return room;
}

// "IL.DAT and TX.DAT"
std::string Listed(const std::vector<std::string>& files) {
    std::string text;
    for (std::size_t k = 0; k < files.size(); ++k)
        text += (k == 0 ? "" : k + 1 == files.size() ? " and " : ", ") + files[k];
    return text;
}

// The one line of a commit stopped between its renames: what failed, and
// which state files hold the import and which do not.
std::string StoppedLine(const ChangesStopped& stopped) {
    std::string line = stopped.Message() + "; " + Listed(stopped.changed) +
                       std::string(ByCount(stopped.changed.size(), " was", " were")) + " imported";
    if (!stopped.unchanged.empty()) line += ", " + Listed(stopped.unchanged) + " not";
    if (stopped.historyLeft) line += "; the contact history follows the renamed shops at the next start";
    return line;
}

// The file named on the command line, or standard input for "-"; a file
// of a folder is opened without waiting on a FIFO, and must be a file.
// Closed on every way out but standard input.
void OpenImportFile(OpenFile& opened, const ImportInput::File& file, bool ofFolder) {
    if (file.path == "-") return;
    FileIo& io = opened.io();
    const int fd = io.Open(file.path, O_RDONLY | O_NOCTTY | (ofFolder ? O_NONBLOCK : 0), 0);
    if (fd < 0) throw FatalError{"read", file.shown, errno, {}};
    opened.Adopt(fd);
    FileStatus status;
    if (ofFolder && (io.Status(fd, status) != 0 || !S_ISREG(status.mode)))
        throw FatalError{"read", file.shown, 0, "not a regular file"};
}

void Add(ImportTally& total, const ImportTally& file) {
    total.rows += file.rows;
    total.deletedRows += file.deletedRows;
    total.zipsGivenZeros += file.zipsGivenZeros;
    total.breaksMadeSpaces += file.breaksMadeSpaces;
    total.problems += file.problems;
    total.stopped = total.stopped || file.stopped;
}

ImportSettings SettingsOf(const ImportOptions& options) {
    ImportSettings settings;
    if (options.state) settings.stateOverride = FindStateByCode(*options.state);
    settings.encoding = options.encoding;
    settings.ignoreUnknown = options.ignoreUnknown;
    return settings;
}

// Where the rows of the input go: kept in gathered, problems and
// left-out columns told on err. problems counts the problems told. The
// sink refers to all four, which must outlive it.
ImportSink SinkInto(Gathered& gathered, std::int64_t& problems, const ImportInput& input, std::ostream& err) {
    return {.row =
                [&gathered, &problems](const ImportRow& row) {
                    // Once a row is wrong nothing is written: no more is kept.
                    if (problems == 0) gathered.Take(row);
                },
            .problem =
                [&problems, &input, &err](const ImportProblem& problem) {
                    ++problems;
                    Say(err, input.Where(problem.line, problem.column) + ": " + problem.message);
                },
            .leftOut =
                [&input, &err](std::int64_t line, int column, const std::string& name) {
                    Say(err, input.Where(line, column) + ": column \"" + name + "\" left out");
                }};
}

// Every file of the input through sink, each told where its lines are
// counted from; the tally of a CSV file, or the sum of the card files'.
ImportTally ReadInputFiles(FileIo& io, ImportInput& input, const ImportSettings& settings, const ImportSink& sink) {
    ImportTally tally;
    std::int64_t firstLine = 1;
    for (ImportInput::File& file : input.files) {
        OpenFile opened(io, file.shown);
        OpenImportFile(opened, file, input.folder);
        DescriptorSource source(io, opened.IsOpen() ? opened.fd() : STDIN_FILENO, file.shown);
        file.firstLine = firstLine;
        if (input.format == ImportFormat::Csv) {
            tally = ReadImport(source, settings, sink);
        } else {
            const ImportTally read = ReadVcardImport(source, settings, sink, firstLine);
            Add(tally, read);
            firstLine = read.lines + 1;
        }
        opened.Close();
    }
    return tally;
}

// The state files the rows go to, in their order, and their rows of the
// state table.
std::vector<std::string> StateFilesOf(const Gathered& gathered, std::vector<int>& rows) {
    std::vector<std::string> stateFiles;
    for (const auto& [row, state] : gathered.byState) {
        rows.push_back(row);
        stateFiles.emplace_back(kStateTable[static_cast<std::size_t>(row)].file);
    }
    return stateFiles;
}

// The decision the commit asks for once, on the state files as they are
// then (and on the contact history, for the baselines of rows with
// Ids): the duplicates left out and told, nothing when a file would be
// overfilled. The rows are used up; the changes are handed over, not
// copied.
DecideShopChanges DecisionOn(FileIo& io, Gathered& gathered, const ImportOptions& options,
                             const ImportInput& input, Decided& decided, HeldLines& told) {
    return [&](const ReadStateShops& read) -> std::optional<std::vector<StateFileChanges>> {
        std::optional<Baselines> baselines;
        if (gathered.withIds) baselines.emplace(ReadContactHistory(io));
        decided = {};
        std::vector<int> rows;
        std::size_t index = 0;
        for (auto& [row, state] : gathered.byState) {
            rows.push_back(row);
            // The rows are used up as their state is decided.
            decided.states.push_back(DecideState(std::move(state),
                                                 [&, index](const VisitStateShop& visit) { read(index, visit); },
                                                 options.update, baselines ? &*baselines : nullptr));
            ++index;
        }
        TellDuplicates(decided, input, options.verbose, told);
        if (!CheckRoom(decided, rows, input, told)) return std::nullopt;
        std::vector<StateFileChanges> changes;
        for (StateDecision& state : decided.states) {
            decided.added.push_back(static_cast<std::int64_t>(state.changes.added.size()));
            decided.updated.push_back(static_cast<std::int64_t>(state.changes.updated.size()));
            decided.deleted.push_back(static_cast<std::int64_t>(state.changes.deleted.size()));
            if (options.verbose) {
                changes.push_back(state.changes);
            } else {
                changes.push_back(std::move(state.changes));
                state.changes = {};
            }
        }
        return changes;
    };
}

// --dry-run: the decision taken on the state files as they are, without
// a lock; nothing is written.
ChangesResult DecideWithoutWriting(FileIo& io, const std::vector<std::string>& stateFiles,
                                   const DecideShopChanges& decide) {
    ChangesResult result;
    const bool fits = decide([&](std::size_t state, const VisitStateShop& visit) {
                          ReadStateShopsUnlocked(io, stateFiles.at(state), visit);
                      }).has_value();
    result.outcome = fits ? ChangesOutcome::Committed : ChangesOutcome::Declined;
    return result;
}

// The commit under the locks, or the dry run's decision; nothing when it
// stopped between its renames or gave up waiting for another copy, which
// is told on err. What the decision told (held while the locks were held)
// is told first, once they are let go, on every way out.
std::optional<ChangesResult> CommitOrTell(FileIo& io, const ImportOptions& options,
                                          const std::vector<std::string>& stateFiles, const DecideShopChanges& decide,
                                          HeldLines& told, const std::string& shown, std::ostream& err,
                                          const PauseFor& pause) {
    WaitForOtherCopy waiter(options.noWait, err, pause);
    ChangesResult committed;
    try {
        committed = options.dryRun ? DecideWithoutWriting(io, stateFiles, decide)
                                   : CommitShopChanges(io, stateFiles, decide, &waiter);
    } catch (const ChangesStopped& stopped) {
        told.TellOn(err);
        err << TerminalText(StoppedLine(stopped)) << "\n";
        return std::nullopt;
    } catch (const FatalError&) {
        told.TellOn(err);
        throw;
    }
    told.TellOn(err);
    if (committed.outcome == ChangesOutcome::GaveUp) {
        waiter.TellGaveUp("nothing imported from " + shown);
        return std::nullopt;
    }
    return committed;
}

void TellStrayBytes(const ChangesResult& committed, const std::vector<std::string>& stateFiles, std::ostream& err) {
    for (std::size_t k = 0; k < committed.stray.size(); ++k)
        if (committed.stray[k].bytes > 0) Say(err, StrayBytesMessage(stateFiles[k], committed.stray[k]));
}

// Every change of a listed shop, field by field, and with --verbose every
// shop added; then the counts.
void TellChanges(const Decided& decided, const std::vector<int>& rows, const ImportOptions& options,
                 const ImportCounts& counts, const ImportTally& tally, std::ostream& out) {
    for (std::size_t k = 0; k < decided.states.size(); ++k) {
        const std::string_view code = kStateTable[static_cast<std::size_t>(rows[k])].code();
        for (const ShopTold& told : decided.states[k].told)
            for (const std::string& line : ToldLines(code, told)) out << TerminalText(line) << "\n";
        if (options.verbose)
            for (const RecordBytes& shop : decided.states[k].changes.added) out << TerminalText(AddedLine(code, shop)) << "\n";
    }
    out << TerminalText(SummaryLine(counts, tally, options.dryRun)) << "\n";
}

ImportCounts CountsOf(const Decided& decided, const std::vector<int>& rows, int linesFollowed) {
    ImportCounts counts;
    counts.linesFollowed = linesFollowed;
    for (std::size_t k = 0; k < decided.states.size(); ++k) {
        const StateDecision& state = decided.states[k];
        counts.addedPerState.emplace_back(kStateTable[static_cast<std::size_t>(rows[k])].code(), decided.added[k]);
        counts.updated += decided.updated[k];
        counts.deleted += decided.deleted[k];
        counts.unchanged += state.unchanged;
        counts.duplicates += static_cast<std::int64_t>(state.duplicates.size());
        counts.deletedRowsSkipped += state.deletedSkipped;
    }
    return counts;
}

}  // namespace

int RunImport(FileIo& io, const ImportOptions& options, std::ostream& out, std::ostream& err,
              const PauseFor& pause) {
    ImportInput input = InputOf(io, options);
    const std::string& shown = input.shown;
    if (input.files.empty()) {
        Say(err, "nothing imported: " + shown + " holds no .vcf file");
        return kFailed;
    }

    // The rows are read as a stream and kept by state; what they make of
    // the shops is decided once the state files are held.
    Gathered gathered;
    std::int64_t problems = 0;
    const ImportTally tally = ReadInputFiles(io, input, SettingsOf(options), SinkInto(gathered, problems, input, err));
    if (problems == 0) problems += TellIdsGivenAgain(gathered, input, err);
    if (problems > 0) {
        Say(err, "nothing imported: " + Counted(problems, "problem") + " in " + shown);
        return kFailed;
    }

    // Which row is which shop is decided against the state files as they
    // are under the locks, and every new file is written before any is
    // renamed into place: a second import of the same rows, at the same
    // moment or after a stop, changes nothing twice.
    std::vector<int> rows;
    const std::vector<std::string> stateFiles = StateFilesOf(gathered, rows);
    HeldLines told(io);
    Decided decided;
    const std::optional<ChangesResult> committed = CommitOrTell(
        io, options, stateFiles, DecisionOn(io, gathered, options, input, decided, told), told, shown, err, pause);
    if (!committed) return kFailed;
    if (committed->outcome == ChangesOutcome::Declined) {
        Say(err, "nothing imported from " + shown);
        return kFailed;
    }
    TellStrayBytes(*committed, stateFiles, err);
    const ImportCounts counts = CountsOf(decided, rows, committed->linesFollowed);
    TellChanges(decided, rows, options, counts, tally, out);
    return kDone;
}

// The command line of import.

namespace {

// An encoding iconv knows; a few common ones offered.
ValueRule Encoding() {
    return {.typeName = "NAME",
            .problem = [](const std::string& option, const std::string& name) -> std::optional<std::string> {
                if (KnownEncoding(name)) return std::nullopt;
                return option + ": \"" + name + "\" is no encoding this system knows (iconv --list names them)";
            },
            .completion = {.kind = Completion::Kind::Words, .words = {"cp1252", "latin1", "utf-16", "utf-8"}}};
}

struct ImportLine final : ParsedOptions<ImportOptions> {
    std::string state;
    std::string format;

    std::optional<std::string> Complete() override {
        if (!state.empty()) options.state = state;
        if (!format.empty()) options.format = format == "vcard" ? ImportFormat::Vcard : ImportFormat::Csv;
        return std::nullopt;
    }

    int Run(const CommandContext& context) const override {
        ImportOptions given = options;
        given.file = context.FromStartDirectory(given.file);
        return RunImport(context.io, given, context.out, context.err);
    }
};

std::unique_ptr<ParsedCommand> AddImportOptions(CommandOptions& command) {
    auto line = std::make_unique<ImportLine>();
    CLI::App& parser = command.parser();
    command.Keeping(parser.add_option("--format", line->format,
                                      "csv or vcard (default: vcard for a folder or a .vcf file, else csv)"),
                    OneOf("format of import", {"csv", "vcard"}));
    command.Keeping(parser.add_option("--state", line->state, "put every shop in this state file"), StateCode());
    command.Keeping(parser.add_option("--encoding", line->options.encoding,
                                      "the file's encoding when it is not UTF-8 (cp1252, latin1 ...)"),
                    Encoding());
    parser.add_flag("--ignore-unknown", line->options.ignoreUnknown,
                    "leave out CSV columns of unknown names instead of refusing the file");
    parser.add_flag("--update", line->options.update,
                    "a row of the Name and Zip of a listed shop updates it instead of being skipped");
    parser.add_flag("--dry-run", line->options.dryRun, "check and report every change, write nothing");
    parser.add_flag("--verbose", line->options.verbose, "list every shop added and every duplicate skipped");
    parser.add_flag("--no-wait", line->options.noWait, "fail at once when another copy of vocatrek is writing");
    command
        .Keeping(parser.add_option("FILE", line->options.file,
                                   "the CSV or vCard file, a folder of .vcf files; - for standard input"),
                 FileOfEndings({"csv", "vcf"}))
        ->required();
    return line;
}

}  // namespace

const Command kImportCommand{
    .name = "import",
    .summary = "add the shops of a CSV file or of vCards, update those of an exported sheet",
    .addOptions = AddImportOptions,
    .operands = "FILE.csv|FILE.vcf|DIR|-",
};

}  // namespace vocatrek::cli
