// The crash-point sweep: an edit, an add, a delete and a compaction of a
// 50-record state file, each run in a child process that stops dead
// (_exit, no clean-up of any kind) just before its I/O call k, for
// k = 1, 2, ... until a run ends before reaching k. After every stop the
// state file must be there and hold exactly the old records or exactly
// the new ones: the old file up to the save of the change, the saved
// change up to the rename, the finished file after it. The next
// compaction then finishes the work and leaves no work file, and the
// compaction's cut-off last record is then whole in AL.CUT.
//
// Negative control: the same sweep over a compaction whose last step
// deletes the state file and the sort work file before it renames the
// new file (the order used before the rename-over was adopted) must find
// stops that leave no state file at all.
//
// Figures (crash points, stops made, failures) are printed and recorded
// as test properties. The whole sweep runs in CI.

#include <gtest/gtest.h>
#include <unistd.h>

#include <iostream>

#include "app/widgets/Sorting.h"
#include "store/changes/CompactStateFile.h"
#include "platform/FatalError.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HeadlessToolkit.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/PassThroughFileIo.h"
#include "tests/support/SweepOperations.h"
#include "tests/support/TempDirectory.h"
#include "tui/drawing/WindowStack.h"

namespace vocatrek {
namespace {

using testing::FaultyFileIo;
using testing::IoEvent;
using testing::ProgramSession;
using testing::SweepOperation;
using testing::SweepProbe;

// Exit statuses of the child.
constexpr int kStopped = 42;   // stopped dead before call k
constexpr int kFinished = 43;  // the operation ended before call k

struct Figures {
    long crashPoints = 0, stops = 0, failures = 0, missing = 0;
};

void Report(const char* what, const Figures& f) {
    std::cout << "[ figures  ] crash sweep, " << what << ": " << f.crashPoints << " crash points, " << f.stops
              << " stops, " << f.failures << " failures (" << f.missing << " with no state file)\n";
    ::testing::Test::RecordProperty("crash_points", static_cast<int>(f.crashPoints));
    ::testing::Test::RecordProperty("stops", static_cast<int>(f.stops));
    ::testing::Test::RecordProperty("failures", static_cast<int>(f.failures));
    ::testing::Test::RecordProperty("state_file_missing", static_cast<int>(f.missing));
}

// Runs body in a child whose every I/O call goes through counting; the
// child stops dead just before call number stopAt.
int RunUntilStop(FaultyFileIo& counting, long stopAt, const std::function<void()>& body) {
    counting.onCall = [&counting, stopAt](const IoEvent&) {
        if (counting.calls() == stopAt) ::_exit(kStopped);
    };
    const int status = testing::RunInChild([&] {
        body();
        return kFinished;
    });
    counting.onCall = nullptr;
    return status;
}

// What is wrong with the directory after a stop ("" when sound): the state
// file must be old or new, and the next compaction must finish the work.
std::string CheckAfterStop(testing::TempDirectory& dir, Toolkit& tk, FileIo& disk, const std::string& stateFile,
                           const std::string& old, const std::string& saved, const std::string& finished,
                           const std::string* exactly, Figures& figures) {
    if (!dir.Exists(stateFile)) {
        ++figures.missing;
        return "state file missing";
    }
    const std::string now = dir.Read(stateFile);
    std::string wrong;
    if (now != old && now != saved && now != finished) wrong += "state file neither old nor new; ";
    else if (exactly != nullptr && now != *exactly) wrong += "state file not the one of this moment; ";
    FaultyFileIo sound(disk);
    sound.skipSync = true;
    while (tk.windows.count > 0) CloseWindow(tk);
    try {
        CompactStateFile(sound, stateFile);
    } catch (const FatalError& e) {
        return wrong + "the next compaction failed: " + e.Message();
    }
    if (dir.Read(stateFile) != testing::CompactedBytes(now)) wrong += "the next compaction lost records; ";
    if (dir.Exists(kSortWorkFile) || dir.Exists(kDoneWorkFile)) wrong += "work file left; ";
    // A cut-off last record is never lost: once the work is done it is in
    // the .CUT file, whole (kept twice when a stop came between keeping it
    // and the rename, never cut).
    const std::string tail = old.substr(old.size() - old.size() % kRecordBytes);
    if (!tail.empty()) {
        const std::string cut = dir.Read(CutFileOf(stateFile));
        std::string copies;
        while (copies.size() < cut.size()) copies += tail;
        if (cut.empty() || copies != cut) wrong += "the cut-off record not kept whole in the .CUT file; ";
    }
    return wrong;
}

class CrashSweep : public ::testing::TestWithParam<SweepOperation> {};

TEST_P(CrashSweep, StoppingDeadAtAnyCallLeavesTheOldRecordsOrTheNewOnes) {
    const SweepOperation op = GetParam();
    const SweepProbe probe = testing::ProbeOperation(op);
    ASSERT_EQ(probe.finished, testing::CompactedBytes(probe.saved));

    Figures figures;
    figures.crashPoints = probe.calls;
    for (long k = 1;; ++k) {
        ProgramSession s{testing::kAtDesktop};
        s.io.skipSync = true;
        testing::PrepareOperation(s, op);
        const long base = s.io.calls();
        const int status = RunUntilStop(s.io, base + k, [&] { testing::RunOperation(s, op); });
        if (status == kFinished) {
            EXPECT_EQ(k, probe.calls + 1) << "the child made another number of calls than the probe";
            break;
        }
        ASSERT_EQ(status, kStopped) << "child at call " << k;
        ++figures.stops;
        if (s.ps.channel.IsOpen()) CloseStateFile(s.disk, s.ps.channel);
        const std::string wrong = CheckAfterStop(s.dir, s.tk, s.disk, s.ps.StateFile, probe.before, probe.saved,
                                                 probe.finished, &probe.ExpectedAfterStopAt(k), figures);
        if (wrong.empty()) continue;
        ++figures.failures;
        ADD_FAILURE() << testing::NameOf(op) << ", stopped before " << probe.Describe(k) << ": " << wrong;
    }
    Report(testing::NameOf(op), figures);
    EXPECT_EQ(figures.failures, 0);
    EXPECT_EQ(figures.stops, probe.calls);
}

INSTANTIATE_TEST_SUITE_P(Operations, CrashSweep, ::testing::ValuesIn(testing::kSweepOperations),
                         [](const auto& param) { return std::string(testing::NameOf(param.param)); });

// The replacing step as it was before the rename-over: the state file is
// deleted, then the sort work file, and only then is the new file renamed
// to the state file's name. Every other call passes through unchanged.
class DeleteThenRenameIo : public testing::PassThroughFileIo {
public:
    using PassThroughFileIo::PassThroughFileIo;
    int Rename(const std::string& from, const std::string& to) override {
        if (from != kDoneWorkFile) return inner().Rename(from, to);
        if (inner().Unlink(to) != 0 || inner().Unlink(kSortWorkFile) != 0) return -1;
        sortFileGone_ = true;
        return inner().Rename(from, to);
    }
    int Unlink(const std::string& path) override {
        // Already deleted before the rename.
        if (sortFileGone_ && path == kSortWorkFile) return 0;
        return inner().Unlink(path);
    }

private:
    bool sortFileGone_ = false;
};

TEST(CrashSweepControl, TheSweepCatchesTheDeletingThenRenamingOrder) {
    constexpr const char* kState = "AL.DAT";
    testing::TempDirectory dir;
    testing::HeadlessToolkit headless;
    PosixFileIo disk;
    const std::string before = testing::RecordFile(testing::SweepRecords());
    const std::string finished = testing::CompactedBytes(before);

    Figures figures;
    for (long k = 1;; ++k) {
        dir.Write(kState, before);
        ::unlink(kSortWorkFile);
        ::unlink(kDoneWorkFile);
        FaultyFileIo counting(disk);
        counting.skipSync = true;
        DeleteThenRenameIo oldOrder(counting);
        const int status = RunUntilStop(counting, k, [&] { CompactStateFileOnScreen(headless.tk, oldOrder, kState); });
        if (status == kFinished) {
            figures.crashPoints = k - 1;
            // The old order itself works when nothing stops it.
            EXPECT_EQ(dir.Read(kState), finished);
            break;
        }
        ASSERT_EQ(status, kStopped) << "child at call " << k;
        ++figures.stops;
        if (!CheckAfterStop(dir, headless.tk, disk, kState, before, before, finished, nullptr, figures).empty())
            ++figures.failures;
    }
    Report("deleting-then-renaming control", figures);
    EXPECT_GT(figures.failures, 0) << "the sweep did not catch the unsafe order";
    // Stops between the deletion of the state file and the rename.
    EXPECT_EQ(figures.missing, 2);
}

}  // namespace
}  // namespace vocatrek
