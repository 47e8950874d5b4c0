#include "cli/commands/CheckCommand.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <ostream>

#include "cli/CommandOptions.h"
#include "cli/history/HistoryCheck.h"
#include "cli/output/OutputBuffer.h"
#include "cli/reading/StateFiles.h"
#include "cli/text/NumberList.h"
#include "platform/FatalError.h"
#include "store/changes/CompactStateFile.h"
#include "store/files/StateFileLock.h"
#include "store/history/HistoryChanges.h"
#include "store/history/HistoryJob.h"
#include "store/changes/NewStateFile.h"
#include "store/files/OpenFile.h"
#include "store/files/StrayBytes.h"
#include "store/records/StateFile.h"
#include "store/records/StateTable.h"
#include "text/Words.h"

namespace vocatrek::cli {

namespace {

constexpr std::size_t kStatusOffset = static_cast<std::size_t>(Spec(Field::Status).offset);

bool FileExists(FileIo& io, const std::string& name) {
    OpenFile file(io, name);
    try {
        file.Open(O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    } catch (const FatalError& e) {
        // A leftover link is there too, though never followed.
        if (e.error == ENOENT) return false;
        if (e.error == ELOOP) return true;
        throw;
    }
    file.Close();
    return true;
}

// Whether any byte of the fields (all but Status) is a control byte:
// below 0x20, or 0x7F. Elsewhere eight bytes at a time: a word of them has a byte
// below 0x20 exactly when subtracting 0x20 from every byte borrows into
// a top bit the byte did not have; a byte 0x7F is a zero byte of the word
// xor 0x7F..7F.
bool HasControlBytes(const RecordBytes& record) {
#if defined(__SSE2__)
    // Sixteen bytes at a time where the processor can: a byte is at most
    // 0x1F when the smaller of it and 0x1F is itself. Bytes 0 to 175 in
    // eleven loads; the last load ends with the record, and its last byte
    // (Status) does not count.
    __m128i found = _mm_setzero_si128();
    auto control = [](__m128i bytes) {
        return _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1F)), bytes),
                            _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7F)));
    };
    for (int at = 0; at < 176; at += 16)
        found = _mm_or_si128(found, control(_mm_loadu_si128(reinterpret_cast<const __m128i*>(record.data() + at))));
    const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(record.data() + kRecordBytes - 16));
    return _mm_movemask_epi8(found) != 0 || (_mm_movemask_epi8(control(last)) & 0x7FFF) != 0;
#else
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kTops = 0x8080808080808080ULL;
    auto below = [](std::uint64_t word, std::uint64_t n) { return (word - kOnes * n) & ~word & kTops; };
    std::uint64_t found = 0;
    std::size_t at = 0;
    for (; at + 8 <= kStatusOffset; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, record.data() + at, sizeof word);
        found |= below(word, 0x20) | below(word ^ (kOnes * 0x7F), 1);
    }
    for (; at < kStatusOffset; ++at) {
        const auto byte = static_cast<unsigned char>(record[at]);
        found |= static_cast<std::uint64_t>(byte < 0x20 || byte == 0x7F);
    }
    return found != 0;
#endif
}

// The cut-off records kept aside, and the work files: a work file is a
// leftover of a stopped re-sort or import only while nobody holds the
// data directory's lock, which is tried without waiting and held while
// they are looked for; otherwise the work is going on.
template <typename Problem>
void ReportKeptAndWorkFiles(FileIo& io, OutputBuffer& report, const Problem& problem) {
    std::vector<std::string> importFiles;
    auto kept = [&](const std::string& cut, const std::string& name) {
        FileStatus status;
        if (io.LinkStatus(cut, status) != 0) {
            if (errno == ENOENT) return;
            throw FatalError{"open", cut, errno, {}};
        }
        problem(cut + ": " + (S_ISREG(status.mode) ? std::to_string(status.size) + " " : std::string()) +
                "bytes cut off the end of " + name + ", kept aside");
    };
    for (const StateRow& state : kStateTable) {
        const std::string name(state.file);
        importFiles.push_back(ImportWorkFile(name));
        kept(CutFileOf(name), name);
    }
    kept(kHistoryCutFile, kHistoryFile);
    // A state file linked into another directory is changed there: its
    // work files lie beside the real file, under that directory's lock.
    std::vector<std::string> linked;
    std::vector<StateFilePlace> elsewhere;  // one a directory
    for (const StateRow& state : kStateTable) {
        const StateFilePlace place = PlaceOf(io, std::string(state.file));
        if (place.directory == ".") continue;  // the data directory itself
        linked.push_back(place.stateFile);
        if (std::none_of(elsewhere.begin(), elsewhere.end(),
                         [&](const StateFilePlace& p) { return p.directory == place.directory; }))
            elsewhere.push_back(place);
    }
    // Every lock a change of them would take, tried without waiting.
    struct NoWaiting : LockWaiter {
        bool KeepWaiting(const std::string&) override { return false; }
    } noWaiting;
    StateFileLock lock(io);
    const bool nobodyWorking =
        linked.empty() ? lock.TryDataDirectory() : lock.Take(linked, &noWaiting) == LockOutcome::Held;
    auto look = [&](const std::string& work, const char* stopped) {
        if (!FileExists(io, work)) return;
        if (nobodyWorking) problem(work + ": a work file left over from " + stopped + " that was stopped");
        else report.Append(work + ": a re-sort is in progress\n");
    };
    for (const char* work : {kSortWorkFile, kDoneWorkFile}) look(work, "a re-sort");
    for (const std::string& work : importFiles) look(work, "an import");
    look(kHistoryWorkFile, "a rewrite of the contact history");
    look(kHistoryJobFile, "a change of a shop and its history");
    for (const StateFilePlace& place : elsewhere) {
        for (const char* work : {kSortWorkFile, kDoneWorkFile}) look(place.Beside(work), "a re-sort");
        for (const std::string& work : importFiles) look(place.Beside(work), "an import");
    }
    if (nobodyWorking) lock.Release();
}

}  // namespace

int RunCheck(FileIo& io, std::ostream& out, std::ostream& err) {
    StateFileReader reader(io, err);
    OutputBuffer report(out);
    HistoryCheck history(io);
    HistoryShops& historyShops = history.shops();
    int files = 0, problems = 0;
    std::int64_t records = 0;
    auto problem = [&](const std::string& text) {
        report.Append(text);
        report.Append('\n');
        ++problems;
    };
    for (const StateRow& state : kStateTable) {
        const std::string name(state.file);
        NumberList badStatus, controlBytes;
        const StateFileWalk walk =
            reader.Walk(name, [&](std::int32_t first, std::span<const RecordBytes> block) {
                const bool named = historyShops.Wants(state.code());
                for (std::size_t r = 0; r < block.size(); ++r) {
                    const RecordBytes& record = block[r];
                    if (named) historyShops.See(state.code(), record);
                    const char status = record[kStatusOffset];
                    if (status != 'N' && status != 'D' && status != 'Y') badStatus.Add(first + static_cast<std::int64_t>(r));
                    if (HasControlBytes(record)) controlBytes.Add(first + static_cast<std::int64_t>(r));
                }
            });
        if (walk == StateFileWalk::PassedOver) historyShops.Unreadable(state.code());
        if (walk != StateFileWalk::Walked) continue;
        ++files;
        records += reader.records();
        if (reader.tailBytes() != 0)
            problem(name + ": " + std::to_string(reader.tailBytes()) + " bytes after the last whole record");
        if (reader.records() > kMaxRecords)
            problem(name + ": " + std::to_string(reader.records()) + " records, more than " + std::to_string(kMaxRecords));
        if (badStatus.count() > 0) problem(name + ": status not N, D or Y in " + badStatus.Text("record", "records"));
        if (controlBytes.count() > 0)
            problem(name + ": control bytes in the fields of " + controlBytes.Text("record", "records"));
    }
    ReportKeptAndWorkFiles(io, report, problem);
    report.Append(history.Report(problem));
    std::string summary =
        Counted(files, "state file") + ", " + Counted(records, "record") + ", " + Counted(problems, "problem");
    if (reader.passedOver()) summary += ", " + Counted(reader.passedOverCount(), "file") + " passed over";
    report.Append(summary + "\n");
    report.Flush();
    return problems == 0 && !reader.passedOver() ? kDone : kFailed;
}

// The command line of check: -d alone.

namespace {

struct CheckLine final : ParsedCommand {
    int Run(const CommandContext& context) const override { return RunCheck(context.io, context.out, context.err); }
};

std::unique_ptr<ParsedCommand> AddCheckOptions(CommandOptions&) { return std::make_unique<CheckLine>(); }

}  // namespace

const Command kCheckCommand{
    .name = "check",
    .summary = "look for damage in the data directory",
    .addOptions = AddCheckOptions,
};

}  // namespace vocatrek::cli
