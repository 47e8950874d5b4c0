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
#include "cli/StateFiles.h"
#include "store/CompactStateFile.h"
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
    std::vector<RecordBytes> added;
    std::int64_t survivors = 0;  // records the file keeps (not marked deleted)
};

// The rows that go in, by state-table row (so in the order of the state
// list), and the duplicates left out.
struct Additions {
    std::map<int, StateImport> byState;
    std::size_t duplicates = 0;
};

// Sorts the checked rows into their state files, leaving out duplicates
// (each told on err); false when a state file would hold more than it
// may, told once for each such file at the row that would overfill it.
bool CollectAdditions(FileIo& io, const ImportPlan& plan, const std::string& csvFile, Additions& additions,
                      std::ostream& err) {
    std::map<std::string, int> seen;  // state and duplicate key -> line of its row (0: in the file already)
    std::set<int> overfilled;
    for (const ImportRow& row : plan.rows) {
        const std::string file(kStateTable[static_cast<std::size_t>(row.state)].file);
        const std::string statePrefix = std::to_string(row.state) + '\n';
        auto [it, isNew] = additions.byState.try_emplace(row.state);
        StateImport& state = it->second;
        if (isNew) {
            if (const auto contents = ReadStateFileContents(io, file)) {
                for (const RecordBytes& record : contents->records) {
                    if (MarkedDeleted(record)) continue;
                    ++state.survivors;
                    seen.try_emplace(statePrefix + DuplicateKey(record), 0);
                }
            }
        }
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

int RunImport(FileIo& io, const ImportOptions& options, std::ostream& out, std::ostream& err) {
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

    Additions additions;
    if (!CollectAdditions(io, plan, options.file, additions, err)) {
        err << "vocatrek: nothing imported from " << options.file << "\n";
        return kFailed;
    }

    std::string perState;
    std::size_t added = 0;
    for (const auto& [row, state] : additions.byState) {
        if (state.added.empty()) continue;
        const std::string file(kStateTable[static_cast<std::size_t>(row)].file);
        // Compaction sorts the new shops in with the others and renames
        // the new file over the old under the directory lock, so a copy of
        // the program working on the same directory loses nothing.
        if (!options.dryRun) CompactStateFile(io, file, state.added);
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
