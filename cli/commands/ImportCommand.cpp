#include "cli/commands/ImportCommand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <ostream>
#include <unordered_set>

#include "text/AsciiCase.h"
#include "cli/input/ByteSource.h"
#include "cli/CommandOptions.h"
#include "cli/csv/CsvImport.h"
#include "cli/input/TextDecoding.h"
#include "cli/output/Folder.h"
#include "cli/output/HeldLines.h"
#include "text/TerminalText.h"
#include "cli/vcard/VcardImport.h"
#include "cli/WaitForOtherCopy.h"
#include "platform/FatalError.h"
#include "store/changes/ImportCommit.h"
#include "store/search/RowsByHash.h"
#include "store/search/SameShop.h"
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

std::uint64_t KeyHash(const std::string& key) { return std::hash<std::string>{}(key); }

// The shops to add to one state file: the new rows in input order, none
// the same shop as another (SameShop.h).
struct StateImport {
    std::vector<RecordBytes> added;
    std::vector<std::int64_t> lines;  // the line of each
    RowsByHash byKey;                 // added, by the hash of their SameShopKey
    std::size_t index = 0;       // in the list of state files the import works on
    std::int64_t survivors = 0;  // records the file keeps (not marked deleted)
    std::int64_t overfilledAt = 0;  // line of the row past the most a file holds; 0: none
    std::size_t count = 0;       // of added, once it is handed to the commit

    // The index of a row already added that is the same shop, if any.
    std::optional<std::uint32_t> FindSame(const std::string& key, std::uint64_t hash) const {
        std::optional<std::uint32_t> same;
        byKey.Find(hash, [&](std::uint32_t row) {
            if (SameShopKey(added[row]) != key) return false;
            same = row;
            return true;
        });
        return same;
    }
};

// A row left out as a duplicate: of an earlier row (sameAs its line) or
// of a shop in the file (sameAs 0).
struct Duplicate {
    std::int64_t line = 0;
    int state = 0;
    std::int64_t sameAs = 0;
};

// The rows that go in, by state-table row (so in the order of the state
// list), and the duplicates left out.
struct Additions {
    std::map<int, StateImport> byState;
    std::vector<Duplicate> duplicates;

    // A checked row: kept, or told apart as the same shop as an earlier
    // one. A state that new rows alone would overfill keeps no more.
    void Take(const ImportRow& row) {
        StateImport& state = byState[row.state];
        const std::string key = SameShopKey(row.record);
        const std::uint64_t hash = KeyHash(key);
        if (const auto same = state.FindSame(key, hash)) {
            duplicates.push_back({row.line, row.state, state.lines[*same]});
            return;
        }
        if (state.overfilledAt != 0) return;
        if (state.added.size() >= static_cast<std::size_t>(kMaxRecords)) {
            state.overfilledAt = row.line;
            return;
        }
        state.byKey.Insert(hash, static_cast<std::uint32_t>(state.added.size()));
        state.added.push_back(row.record);
        state.lines.push_back(row.line);
    }
};

// The shops the state file holds as read now (under its lock): counted as
// compaction counts them (shops marked deleted make room), and every new
// row that is one of them left out.
void MatchFile(const ReadStateRecords& read, int row, StateImport& state, Additions& additions) {
    std::vector<bool> inFile(state.added.size(), false);
    read(state.index, [&](const RecordBytes& record) {
        if (MarkedDeleted(record)) return;
        ++state.survivors;
        const std::string key = SameShopKey(record);
        if (const auto same = state.FindSame(key, KeyHash(key))) inFile[*same] = true;
    });
    std::size_t kept = 0;
    for (std::size_t k = 0; k < state.added.size(); ++k) {
        if (inFile[k]) {
            additions.duplicates.push_back({state.lines[k], row, 0});
            continue;
        }
        state.added[kept] = state.added[k];
        state.lines[kept] = state.lines[k];
        ++kept;
    }
    state.added.resize(kept);
    state.lines.resize(kept);
    state.byKey.Clear();
}

// Each duplicate told in input order; a row the same as an earlier row
// that is itself in the file is told as the file's.
void TellDuplicates(Additions& additions, const ImportInput& input, HeldLines& told) {
    std::unordered_set<std::int64_t> inFile;
    for (const Duplicate& d : additions.duplicates)
        if (d.sameAs == 0) inFile.insert(d.line);
    std::sort(additions.duplicates.begin(), additions.duplicates.end(),
              [](const Duplicate& a, const Duplicate& b) { return a.line < b.line; });
    for (const Duplicate& d : additions.duplicates) {
        const std::string file(kStateTable[static_cast<std::size_t>(d.state)].file);
        const bool ofFile = d.sameAs == 0 || inFile.contains(d.sameAs);
        Say(told, input.Where(d.line) + ": skipped, the same Name and Zip as " +
                     (ofFile ? "a shop in " + file : input.Other(d.sameAs, d.line)));
    }
}

// False when a state file would hold more than it may, told once for
// each such file at the row that would overfill it.
bool CheckRoom(const Additions& additions, const ImportInput& input, HeldLines& told) {
    bool room = true;
    for (const auto& [row, state] : additions.byState) {
        std::int64_t line = state.overfilledAt;
        const std::int64_t free = kMaxRecords - state.survivors;
        if (static_cast<std::int64_t>(state.added.size()) > free) line = state.lines[static_cast<std::size_t>(free)];
        if (line == 0) continue;
        room = false;
        Say(told, input.Where(line) + ": " + std::string(kStateTable[static_cast<std::size_t>(row)].file) +
                     " would hold more than " + std::to_string(kMaxRecords) + " shops");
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
std::string StoppedLine(const ImportStopped& stopped) {
    std::string line = stopped.Message() + "; " + Listed(stopped.changed) +
                       std::string(ByCount(stopped.changed.size(), " was", " were")) + " imported";
    if (!stopped.unchanged.empty()) line += ", " + Listed(stopped.unchanged) + " not";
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

// Where the rows of the input go: new records into additions, problems
// and left-out columns told on err. problems counts the problems told.
// The sink refers to all four, which must outlive it.
ImportSink SinkInto(Additions& additions, std::int64_t& problems, const ImportInput& input, std::ostream& err) {
    return {.row =
                [&additions, &problems](const ImportRow& row) {
                    // Once a row is wrong nothing is written: no more is kept.
                    if (problems == 0) additions.Take(row);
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

// The state files the additions go to, in their order; each addition
// told its place in the list.
std::vector<std::string> StateFilesOf(Additions& additions) {
    std::vector<std::string> stateFiles;
    for (auto& [row, state] : additions.byState) {
        state.index = stateFiles.size();
        stateFiles.emplace_back(kStateTable[static_cast<std::size_t>(row)].file);
    }
    return stateFiles;
}

// The decision the commit asks for once, on the state files as they are
// then: the duplicates of their shops left out and told, nothing when a
// file would be overfilled. The gathered records are handed over, not
// copied.
DecideAdditions DecisionOn(Additions& additions, const ImportInput& input, HeldLines& told) {
    return [&additions, &input, &told](const ReadStateRecords& read)
               -> std::optional<std::vector<std::vector<RecordBytes>>> {
        for (auto& [row, state] : additions.byState) MatchFile(read, row, state, additions);
        TellDuplicates(additions, input, told);
        if (!CheckRoom(additions, input, told)) return std::nullopt;
        std::vector<std::vector<RecordBytes>> added;
        for (auto& [row, state] : additions.byState) {
            state.count = state.added.size();
            added.push_back(std::move(state.added));
        }
        return added;
    };
}

// --dry-run: the decision taken on the state files as they are, without
// a lock; nothing is written.
ImportResult DecideWithoutWriting(FileIo& io, const std::vector<std::string>& stateFiles,
                                  const DecideAdditions& decide) {
    ImportResult result;
    const bool fits = decide([&](std::size_t state, const std::function<void(const RecordBytes&)>& visit) {
                          ReadStateRecordsUnlocked(io, stateFiles.at(state), visit);
                      }).has_value();
    result.outcome = fits ? ImportOutcome::Committed : ImportOutcome::Declined;
    return result;
}

// The commit under the locks, or the dry run's decision; nothing when it
// stopped between its renames or gave up waiting for another copy, which
// is told on err. What the decision told (held while the locks were held)
// is told first, once they are let go, on every way out.
std::optional<ImportResult> CommitOrTell(FileIo& io, const ImportOptions& options,
                                         const std::vector<std::string>& stateFiles, const DecideAdditions& decide,
                                         HeldLines& told, const std::string& shown, std::ostream& err,
                                         const PauseFor& pause) {
    WaitForOtherCopy waiter(options.noWait, err, pause);
    ImportResult committed;
    try {
        committed = options.dryRun ? DecideWithoutWriting(io, stateFiles, decide)
                                   : CommitImport(io, stateFiles, decide, &waiter);
    } catch (const ImportStopped& stopped) {
        told.TellOn(err);
        err << TerminalText(StoppedLine(stopped)) << "\n";
        return std::nullopt;
    } catch (const FatalError&) {
        told.TellOn(err);
        throw;
    }
    told.TellOn(err);
    if (committed.outcome == ImportOutcome::GaveUp) {
        waiter.TellGaveUp("nothing imported from " + shown);
        return std::nullopt;
    }
    return committed;
}

void TellStrayBytes(const ImportResult& committed, const std::vector<std::string>& stateFiles, std::ostream& err) {
    for (std::size_t k = 0; k < committed.stray.size(); ++k)
        if (committed.stray[k].bytes > 0) Say(err, StrayBytesMessage(stateFiles[k], committed.stray[k]));
}

// "added 3 shops (IL 2, TX 1)", or "would add" for a dry run.
std::string AddedPerState(const Additions& additions, bool dryRun) {
    std::string perState;
    std::int64_t added = 0;
    for (const auto& [row, state] : additions.byState) {
        if (state.count == 0) continue;
        perState += (perState.empty() ? " (" : ", ") + std::string(kStateTable[static_cast<std::size_t>(row)].code()) +
                    " " + std::to_string(state.count);
        added += static_cast<std::int64_t>(state.count);
    }
    if (!perState.empty()) perState += ")";
    return std::string(dryRun ? "would add " : "added ") + Counted(added, "shop") + perState;
}

// What the reading left out or mended, each part after ", "; "" when
// nothing.
std::string MendedParts(const ImportTally& tally) {
    std::string parts;
    if (tally.deletedRows > 0) parts += ", " + Counted(tally.deletedRows, "row") + " marked deleted skipped";
    if (tally.zipsGivenZeros > 0)
        parts += ", " + Counted(tally.zipsGivenZeros, "zip code") + " given back " +
                 std::string(ByCount(tally.zipsGivenZeros, "its", "their")) + " leading zeros";
    if (tally.breaksMadeSpaces > 0)
        parts += ", " + Counted(tally.breaksMadeSpaces, "tab or line break", "tabs and line breaks") + " made " +
                 std::string(ByCount(tally.breaksMadeSpaces, "a space", "spaces"));
    return parts;
}

// The last line of an import that went in (or would).
std::string Summary(const Additions& additions, const ImportTally& tally, bool dryRun) {
    return AddedPerState(additions, dryRun) + ", " +
           Counted(additions.duplicates.size(), "duplicate") + " skipped" +
           MendedParts(tally);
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

    // The rows are read as a stream; only the new records are gathered,
    // each told apart from the earlier rows of its state as it comes.
    Additions additions;
    std::int64_t problems = 0;
    const ImportTally tally =
        ReadInputFiles(io, input, SettingsOf(options), SinkInto(additions, problems, input, err));
    if (tally.problems > 0) {
        Say(err, "nothing imported: " + Counted(tally.problems, "problem") + " in " + shown);
        return kFailed;
    }

    // The duplicates of the shops in the files are decided against the
    // state files as they are under the locks, and every new file is
    // written before any is renamed into place: a second import of the
    // same rows, at the same moment or after a stop, adds nothing twice.
    const std::vector<std::string> stateFiles = StateFilesOf(additions);
    HeldLines told(io);
    const std::optional<ImportResult> committed =
        CommitOrTell(io, options, stateFiles, DecisionOn(additions, input, told), told, shown, err, pause);
    if (!committed) return kFailed;
    if (committed->outcome == ImportOutcome::Declined) {
        Say(err, "nothing imported from " + shown);
        return kFailed;
    }
    TellStrayBytes(*committed, stateFiles, err);
    out << TerminalText(Summary(additions, tally, options.dryRun)) << "\n";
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
    parser.add_flag("--dry-run", line->options.dryRun, "check and report, write nothing");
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
    .summary = "add the shops of a CSV file or of vCards",
    .addOptions = AddImportOptions,
    .operands = "FILE.csv|FILE.vcf|DIR|-",
};

}  // namespace vocatrek::cli
