#include "tests/support/SweepOperations.h"

#include <algorithm>
#include <iterator>
#include <random>
#include <stdexcept>

#include "app/widgets/Sorting.h"
#include "store/changes/CompactStateFile.h"
#include "platform/KeyCodes.h"
#include "tests/support/JobShopRecords.h"

namespace vocatrek::testing {

namespace {

constexpr const char* kSweepState = "AL.DAT";
constexpr std::int16_t kEditedRecord = 2;   // Status "N"
constexpr std::int16_t kDeletedRecord = 30; // Status "N"

// Calls of the operation on the directory's own lock.
bool OnDataDirectoryLock(const IoEvent& e) { return e.path == "." && e.call == IoCall::Close; }

void Keys(HeadlessMachine& m, std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys) m.Key(k);
}

}  // namespace

const char* NameOf(SweepOperation op) {
    switch (op) {
        case SweepOperation::Edit: return "edit";
        case SweepOperation::Add: return "add";
        case SweepOperation::Delete: return "delete";
        case SweepOperation::Compaction: return "compaction";
    }
    return "?";
}

std::vector<JobShopRecord> SweepRecords() {
    // The fixed seed gives the same records at every call, so separate runs can be compared. With
    // 50 records and at most 40 names, some names must repeat.
    std::mt19937 random(50);
    std::vector<JobShopRecord> records;
    for (int i = 1; i <= 50; ++i) {
        // Record 3 gets "Y" and record 5 "D"; record 38 meets both conditions and gets "Y", which
        // is tested first.
        const char* status = i % 7 == 3 ? "Y" : i % 11 == 5 ? "D" : "N";
        if (i == kEditedRecord || i == kDeletedRecord) status = "N";
        records.push_back(Shop("SHOP " + std::to_string(random() % 40), status,
                               std::to_string(random() % 90) + " MAIN ST"));
    }
    return records;
}

void PrepareOperation(ProgramSession& s, SweepOperation op) {
    HeadlessMachine& m = s.machine;
    switch (op) {
        case SweepOperation::Edit:
            s.ViewRecord(SweepRecords(), kEditedRecord, kSweepState);
            m.Key(kKeyCtrlEnd);
            m.Type("EDITED SHOP");
            for (int i = 0; i < 12; ++i) m.Key(kKeyReturn);
            Keys(m, {kKeyUp, kKeyUp, kKeyReturn});  // " Keep Changes"
            break;
        case SweepOperation::Add:
            s.BeforeAdd(SweepRecords(), kSweepState);
            m.Type("NEW SHOP");
            for (int i = 0; i < 12; ++i) m.Key(kKeyReturn);
            Keys(m, {kKeyUp, kKeyUp, kKeyUp, kKeyReturn});  // " Save & Return to View"
            break;
        case SweepOperation::Delete:
            s.ViewRecord(SweepRecords(), kDeletedRecord, kSweepState);
            Keys(m, {kKeyUp, kKeyUp, kKeyReturn});  // " Delete this Job Shop"
            break;
        case SweepOperation::Compaction:
            s.BeforeAdd(SweepRecords(), kSweepState);  // written, state file closed
            s.dir.Write(kSweepState, s.dir.Read(kSweepState) + kSweepStrayBytes);
            m.Key(kKeyReturn);  // ends the message that tells of them
            break;
    }
}

void RunOperation(ProgramSession& s, SweepOperation op) {
    switch (op) {
        case SweepOperation::Edit: s.RunScreensFrom(EntryPoint::EditEntry); break;
        case SweepOperation::Add: s.RunScreensFrom(EntryPoint::AddEntry); break;
        case SweepOperation::Delete: s.RunScreensFrom(EntryPoint::DeleteEntry); break;
        // Called directly and not through RunEntry(), so a script that runs out is not turned into
        // a normal return here.
        case SweepOperation::Compaction: CompactStateFileOnScreen(s.tk, s.io, s.ps.StateFile); break;
    }
}

SweepProbe ProbeOperation(SweepOperation op) {
    SweepProbe probe;
    ProgramSession s{kAtDesktop};
    s.io.skipSync = true;
    PrepareOperation(s, op);
    // Calls made while preparing are subtracted, so the operation's own first call is number 1:
    // with base 40, a count of 47 means call 7.
    const long base = s.io.calls();
    probe.before = s.StateFileBytes();
    // Stands for an operation that renames without having written to the state file before.
    probe.saved = probe.before;
    // Set after the preparation, so its calls are not seen. A mark of 0 means not met yet, which
    // keeps the first rename and the first write and ignores later ones.
    s.io.onCall = [&](const IoEvent& e) {
        // The state file as it stands when the new one is about to take
        // its name.
        if (e.call == IoCall::Rename && probe.renameCall == 0) {
            probe.renameCall = s.io.calls() - base;
            probe.saved = s.StateFileBytes();
        }
        if (e.call == IoCall::WriteAt && e.path == kSweepState && probe.saveCall == 0)
            probe.saveCall = s.io.calls() - base;
    };
    RunOperation(s, op);
    probe.calls = s.io.calls() - base;
    // Cut at base, so that call k is entry k - 1.
    probe.log.assign(s.io.log().begin() + base, s.io.log().end());
    if (probe.saveCall > 0) {
        // The save lets go of its lock, then the re-sort runs up to the
        // release of its own.
        auto at = [&](long k) { return probe.log[static_cast<std::size_t>(k - 1)]; };
        // Looks for the first close of "." from the save on: with the save at call 9 and that
        // close at 12, the re-sort starts at 13.
        long k = probe.saveCall;
        while (k < probe.calls && !OnDataDirectoryLock(at(k))) ++k;
        probe.resortFirst = k + 1;
        // The same search from the rename on, but here the close itself still belongs to the
        // range.
        k = probe.renameCall;
        while (k < probe.calls && !OnDataDirectoryLock(at(k))) ++k;
        probe.resortLast = k;
    }
    probe.finished = s.StateFileBytes();
    // With renameCall at 0, ExpectedAfterStopAt() would give finished for every call after the
    // save, so such a run is refused.
    if (probe.renameCall == 0) throw std::logic_error("the operation renamed nothing");
    return probe;
}

const std::string& SweepProbe::ExpectedAfterStopAt(long k) const {
    // A stop comes before the call is performed, so the marked call still counts to the earlier
    // state. With saveCall 9 and renameCall 30, call 9 gives before, 10 to 30 give saved, and 31
    // gives finished.
    if (k <= saveCall) return before;
    if (k <= renameCall) return saved;
    return finished;
}

std::string SweepProbe::Describe(long k) const {
    // at() throws for a k outside the log; k = 0 wraps to a huge index and throws too.
    const IoEvent& e = log.at(static_cast<std::size_t>(k - 1));
    return "call " + std::to_string(k) + " (" + NameOf(e.call) + " " + e.path + ")";
}

const std::string kSweepStrayBytes(100, 'S');

std::string CompactedBytes(const std::string& stateFile) {
    std::vector<std::string> kept;
    // Works out the expected result from the bytes alone. A tail shorter than a record is left
    // out.
    for (std::size_t at = 0; at + kRecordBytes <= stateFile.size(); at += kRecordBytes) {
        std::string record = stateFile.substr(at, kRecordBytes);
        // The last byte of a record decides: "Y" is dropped, while "D" and "N" stay. Identical
        // records are all kept.
        if (record.back() != 'Y') kept.push_back(record);
    }
    // std::string compares as unsigned char: byte values 0 to 255.
    std::sort(kept.begin(), kept.end());
    std::string out;
    for (const std::string& r : kept) out += r;
    return out;
}

}  // namespace vocatrek::testing
