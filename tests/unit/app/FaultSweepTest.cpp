// The I/O fault sweep: an edit, an add, a delete and a compaction of a
// 50-record state file, with call k = 1, 2, ... of the operation failing
// in turn (every open, read, write, truncate, size and status, access, fsync,
// close, rename, unlink, flock, map, owner and permission change), with
// each of ENOSPC, EIO, EACCES and EROFS, until a run makes fewer calls
// than k. Every failure must stop the work with one line naming the
// operation, the file and the system's error, except in the re-sort after
// a saved change: there the status row says "Saved; re-sorting failed"
// with the reason, the program goes on and no work file is left. The
// state file must hold the old records, the saved change or (only after
// the rename) the finished result, byte for byte; and the next
// compaction must leave no work file behind.
//
// Figures (fault points, faults injected, failures) are printed and
// recorded as test properties. The whole sweep runs in CI.

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>

#include "app/widgets/Sorting.h"
#include "store/changes/CompactStateFile.h"
#include "tests/support/ScreenText.h"
#include "platform/FatalError.h"
#include "tests/support/SweepOperations.h"
#include "tui/drawing/WindowStack.h"

namespace vocatrek {
namespace {

using testing::IoCall;
using testing::IoEvent;
using testing::ProgramSession;
using testing::SweepOperation;
using testing::SweepProbe;

struct InjectedError {
    int error;
    const char* name;
};
constexpr InjectedError kErrors[] = {{ENOSPC, "ENOSPC"}, {EIO, "EIO"}, {EACCES, "EACCES"}, {EROFS, "EROFS"}};

// The verb the one-line message uses for a failing call.
bool VerbFits(IoCall call, const std::string& operation) {
    switch (call) {
        case IoCall::Open: return operation == "open" || operation == "create";
        case IoCall::ReadAt: return operation == "read";
        case IoCall::WriteAt:
        case IoCall::Truncate: return operation == "write";
        case IoCall::Size:
        case IoCall::Status: return operation == "open" || operation == "read";
        case IoCall::LinkStatus:
        case IoCall::RealPath:
        case IoCall::Access: return operation == "open";
        case IoCall::ChangeMode: return operation == "set the permissions of";
        case IoCall::ChangeOwner: return operation == "set the owner of";
        case IoCall::Map: return operation == "map";
        case IoCall::Unmap: return operation == "unmap";
        case IoCall::Fsync: return operation == "sync";
        case IoCall::Close: return operation == "close";
        case IoCall::Rename: return operation == "rename";
        case IoCall::Unlink: return operation == "delete";
        case IoCall::Flock: return operation == "lock";
        case IoCall::Read: return operation == "read";
        case IoCall::Write: return operation == "write";
        case IoCall::PathStatus:
        case IoCall::OpenAt:
        case IoCall::LinkStatusAt: return operation == "open" || operation == "create";
        case IoCall::MakeDirectory: return operation == "make";
        case IoCall::ListDirectory:
        case IoCall::ReadDirectory: return operation == "read";
        case IoCall::OpenUnnamed: return operation == "write";
        case IoCall::RenameAt: return operation == "rename";
        case IoCall::UnlinkAt: return operation == "delete";
    }
    return false;
}

// The file the message names for a failing call on path.
bool FileFits(const IoEvent& e, const std::string& file) {
    if (e.path == ".") return file == "." || file == "the current directory";
    if (e.call == IoCall::Rename) return file == e.path + " to " + e.to;
    return file == e.path;
}

struct Figures {
    long faultPoints = 0, injected = 0, failures = 0;
};

// One run with call k failing; returns what was wrong ("" when sound).
std::string FailAt(SweepOperation op, const SweepProbe& probe, long k, const InjectedError& err) {
    ProgramSession s{testing::kAtDesktop};
    s.io.skipSync = true;
    testing::PrepareOperation(s, op);
    const long base = s.io.calls();
    s.io.FailAt(base + k, err.error);
    const IoEvent& at = probe.log[static_cast<std::size_t>(k - 1)];
    std::string wrong;
    bool reported = false;
    const bool resort = probe.InResort(k);
    try {
        testing::RunOperation(s, op);
    } catch (const FatalError& e) {
        if (resort) wrong += "a failed re-sort stopped the program; ";
        reported = true;
        const std::string line = e.Message();
        if (e.error != err.error) wrong += "message gives error " + std::to_string(e.error) + "; ";
        if (!VerbFits(at.call, e.operation)) wrong += "operation named '" + e.operation + "'; ";
        if (!FileFits(at, e.file)) wrong += "file named '" + e.file + "'; ";
        if (line.find('\n') != std::string::npos || line.find(std::strerror(err.error)) == std::string::npos ||
            line.find(e.file) == std::string::npos || line.find(e.operation) == std::string::npos)
            wrong += "message '" + line + "'; ";
    }
    // A viewer that may not write the file opens it read-only and goes on;
    // the work before it is done.
    const bool readOnlyViewer = !reported && s.ps.channel.readOnly &&
                                (at.call == IoCall::Open || at.call == IoCall::Access) &&
                                (err.error == EACCES || err.error == EROFS);
    if (resort) {
        const std::string told = testing::RowText(s.machine.Screen(), 25, 6, 55);
        if (told.rfind("Saved; re-sorting failed: ", 0) != 0) wrong += "status row '" + told + "'; ";
        if (s.dir.Exists(kSortWorkFile) || s.dir.Exists(kDoneWorkFile)) wrong += "work file left after it; ";
    } else if (!reported && !readOnlyViewer) {
        wrong += "the failure was not reported; ";
    }
    if (s.io.calls() < base + k) return "not injected";  // cannot happen below probe.calls
    if (!s.dir.Exists(s.ps.StateFile)) return wrong + "state file missing";
    const std::string now = s.StateFileBytes();
    if (now != (readOnlyViewer ? probe.finished : probe.ExpectedAfterStopAt(k))) {
        wrong += now == probe.before     ? "state file still old; "
                 : now == probe.saved    ? "state file saved but not finished; "
                 : now == probe.finished ? "state file already finished; "
                                         : "state file altered; ";
    }

    // The next compaction, on a sound disk, finishes the work and clears up.
    while (s.tk.windows.count > 0) CloseWindow(s.tk);
    if (s.ps.channel.IsOpen()) CloseStateFile(s.disk, s.ps.channel);
    testing::FaultyFileIo sound(s.disk);
    sound.skipSync = true;
    try {
        CompactStateFile(sound, s.ps.StateFile);
    } catch (const FatalError& e) {
        return wrong + "the next compaction failed: " + e.Message();
    }
    if (s.StateFileBytes() != testing::CompactedBytes(now)) wrong += "the next compaction lost records; ";
    if (s.dir.Exists(kSortWorkFile) || s.dir.Exists(kDoneWorkFile)) wrong += "work file left; ";
    return wrong;
}

class FaultSweep : public ::testing::TestWithParam<SweepOperation> {};

TEST_P(FaultSweep, EveryFailingCallStopsWithOneLineAndLosesNothing) {
    const SweepOperation op = GetParam();
    const SweepProbe probe = testing::ProbeOperation(op);
    // The probe itself is a sound run of the operation.
    ASSERT_EQ(probe.finished, testing::CompactedBytes(probe.saved));
    ASSERT_NE(probe.finished, probe.before);
    if (op != SweepOperation::Compaction) {
        ASSERT_GT(probe.saveCall, 0);
    }

    Figures figures;
    figures.faultPoints = probe.calls;
    for (const InjectedError& err : kErrors) {
        // k runs on until a run makes fewer calls than k: the probe's count.
        for (long k = 1; k <= probe.calls; ++k) {
            ++figures.injected;
            const std::string wrong = FailAt(op, probe, k, err);
            if (wrong.empty()) continue;
            ++figures.failures;
            ADD_FAILURE() << testing::NameOf(op) << ", " << err.name << " at " << probe.Describe(k) << ": "
                          << wrong;
        }
    }
    std::cout << "[ figures  ] fault sweep, " << testing::NameOf(op) << ": " << figures.faultPoints
              << " fault points, " << figures.injected << " faults injected, " << figures.failures
              << " failures\n";
    RecordProperty("fault_points", static_cast<int>(figures.faultPoints));
    RecordProperty("faults_injected", static_cast<int>(figures.injected));
    RecordProperty("failures", static_cast<int>(figures.failures));
    EXPECT_EQ(figures.failures, 0);
}

INSTANTIATE_TEST_SUITE_P(Operations, FaultSweep, ::testing::ValuesIn(testing::kSweepOperations),
                         [](const auto& param) { return std::string(testing::NameOf(param.param)); });

}  // namespace
}  // namespace vocatrek
