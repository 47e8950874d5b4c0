#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <ostream>
#include <sstream>

#include "cli/Commands.h"
#include "cli/CsvImport.h"
#include "cli/FieldText.h"
#include "cli/WaitForOtherCopy.h"
#include "store/ImportCommit.h"
#include "store/StateFile.h"
#include "store/StateTable.h"

namespace vocatrek::cli {

namespace {

// Two shops are the same shop when Name and Zip are, byte for byte as
// stored (Name in capitals by the field rules on both sides).
std::string DuplicateKey(const RecordBytes& record) {
    return std::string(FieldBytes(record, Field::Name)) + '\n' + std::string(FieldBytes(record, Field::Zip));
}

std::string Where(const std::string& file, int line, int column = 0) {
    std::string where = file + ":" + std::to_string(line);
    if (column > 0) where += ":" + std::to_string(column);
    return where;
}

std::string Plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The shops to add to one state file.
struct StateImport {
    std::size_t index = 0;  // in the list of state files the import works on
    std::vector<RecordBytes> added;
    std::int64_t survivors = 0;  // records the file keeps (not marked deleted)
};

// The rows that go in, by state-table row (so in the order of the state
// list), and the duplicates left out.
struct Additions {
    std::map<int, StateImport> byState;
    std::size_t duplicates = 0;
};

// The state files the rows go to, in the order of the state list.
std::map<int, StateImport> StatesOf(const ImportPlan& plan) {
    std::map<int, StateImport> states;
    for (const ImportRow& row : plan.rows) states.try_emplace(row.state);
    std::size_t index = 0;
    for (auto& [row, state] : states) state.index = index++;
    return states;
}

// Sorts the checked rows into their state files, leaving out duplicates
// (each told on err) of the shops the files hold as read now and of
// earlier rows; false when a state file would hold more than it may,
// told once for each such file at the row that would overfill it. Room is
// counted as compaction counts it: shops marked deleted make room.
bool CollectAdditions(const ReadStateRecords& read, const ImportPlan& plan, const std::string& csvFile,
                      Additions& additions, std::ostream& err) {
    additions.byState = StatesOf(plan);
    std::map<std::string, int> seen;  // state and duplicate key -> line of its row (0: in the file already)
    std::set<int> overfilled;
    for (auto& entry : additions.byState) {
        const std::string statePrefix = std::to_string(entry.first) + '\n';
        StateImport& state = entry.second;
        read(state.index, [&](const RecordBytes& record) {
            if (MarkedDeleted(record)) return;
            ++state.survivors;
            seen.try_emplace(statePrefix + DuplicateKey(record), 0);
        });
    }
    for (const ImportRow& row : plan.rows) {
        const std::string file(kStateTable[static_cast<std::size_t>(row.state)].file);
        const std::string statePrefix = std::to_string(row.state) + '\n';
        StateImport& state = additions.byState.at(row.state);
        const auto [previous, unseen] = seen.try_emplace(statePrefix + DuplicateKey(row.record), row.line);
        if (!unseen) {
            ++additions.duplicates;
            err << "vocatrek: " << Where(csvFile, row.line) << ": skipped, the same Name and Zip as "
                << (previous->second == 0 ? "a shop in " + file : "line " + std::to_string(previous->second))
                << "\n";
            continue;
        }
        if (state.survivors + static_cast<std::int64_t>(state.added.size()) >= kMaxRecords) {
            if (overfilled.insert(row.state).second)
                err << "vocatrek: " << Where(csvFile, row.line) << ": " << file << " would hold more than "
                    << kMaxRecords << " shops\n";
            continue;
        }
        state.added.push_back(row.record);
    }
    return overfilled.empty();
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
                       (stopped.changed.size() == 1 ? " was" : " were") + " imported";
    if (!stopped.unchanged.empty()) line += ", " + Listed(stopped.unchanged) + " not";
    return line;
}

bool ReadWholeFile(const std::string& name, std::string& bytes) {
    std::ifstream file(name, std::ios::binary);
    if (!file) return false;
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) return false;
    bytes = text.str();
    return true;
}

}  // namespace

int RunImport(FileIo& io, const ImportOptions& options, std::ostream& out, std::ostream& err,
              const PauseFor& pause) {
    std::string csv;
    if (!ReadWholeFile(options.file, csv)) {
        err << "vocatrek: cannot read " << options.file << ": " << std::strerror(errno) << "\n";
        return kFailed;
    }
    const std::optional<int> stateOverride = options.state ? FindStateByCode(*options.state) : std::nullopt;
    const ImportPlan plan = ReadImportCsv(csv, stateOverride);
    for (const ImportProblem& problem : plan.problems)
        err << "vocatrek: " << Where(options.file, problem.line, problem.column) << ": " << problem.message << "\n";
    if (!plan.problems.empty()) {
        err << "vocatrek: nothing imported: " << Plural(plan.problems.size(), "problem", "problems") << " in "
            << options.file << "\n";
        return kFailed;
    }

    // The duplicates are decided against the state files as they are
    // under the locks, and every new file is written before any is renamed
    // into place: a second import of the same rows, at the same moment or
    // after a stop, adds nothing twice.
    Additions additions;
    std::vector<std::string> stateFiles;
    for (const auto& [row, state] : StatesOf(plan))
        stateFiles.emplace_back(kStateTable[static_cast<std::size_t>(row)].file);
    const DecideAdditions decide =
        [&](const ReadStateRecords& read) -> std::optional<std::vector<std::vector<RecordBytes>>> {
        additions = {};
        if (!CollectAdditions(read, plan, options.file, additions, err)) return std::nullopt;
        std::vector<std::vector<RecordBytes>> added;
        for (auto& [row, state] : additions.byState) added.push_back(state.added);
        return added;
    };
    ImportResult committed;
    if (options.dryRun) {
        const bool fits = decide([&](std::size_t state, const std::function<void(const RecordBytes&)>& visit) {
                              ReadStateRecordsUnlocked(io, stateFiles.at(state), visit);
                          }).has_value();
        committed.outcome = fits ? ImportOutcome::Committed : ImportOutcome::Declined;
    } else {
        WaitForOtherCopy waiter(options.noWait, err, pause);
        try {
            committed = CommitImport(io, stateFiles, decide, &waiter);
        } catch (const ImportStopped& stopped) {
            err << StoppedLine(stopped) << "\n";
            return kFailed;
        }
        if (committed.outcome == ImportOutcome::GaveUp) {
            err << "vocatrek: another copy of vocatrek is working in " << waiter.directory()
                << ": nothing imported from " << options.file << "\n";
            return kFailed;
        }
    }
    if (committed.outcome == ImportOutcome::Declined) {
        err << "vocatrek: nothing imported from " << options.file << "\n";
        return kFailed;
    }
    for (std::size_t k = 0; k < committed.stray.size(); ++k)
        if (committed.stray[k].bytes > 0)
            err << "vocatrek: " << StrayBytesMessage(stateFiles[k], committed.stray[k]) << "\n";

    std::string perState;
    std::size_t added = 0;
    for (const auto& [row, state] : additions.byState) {
        if (state.added.empty()) continue;
        perState += (perState.empty() ? " (" : ", ") + std::string(kStateTable[static_cast<std::size_t>(row)].code()) +
                    " " + std::to_string(state.added.size());
        added += state.added.size();
    }
    if (!perState.empty()) perState += ")";
    out << (options.dryRun ? "would add " : "added ") << Plural(added, "shop", "shops") << perState << ", "
        << Plural(additions.duplicates, "duplicate", "duplicates") << " skipped";
    if (plan.deletedRows > 0) out << ", " << Plural(static_cast<std::size_t>(plan.deletedRows), "row", "rows") << " marked deleted skipped";
    out << "\n";
    return kDone;
}

}  // namespace vocatrek::cli
