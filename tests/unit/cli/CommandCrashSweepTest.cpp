// The crash-point sweep of the commands that write files: `export -o
// FILE` (a CSV, a spreadsheet and a calendar), `export --format vdir -o
// DIR`, `export --format ics-vdir -o DIR` (a task done on the phone taken
// in), `due` with its lines through its temporary files and `import` of an
// edited sheet, each run in a child
// process that stops dead (_exit, no clean-up of any kind) just before
// its I/O call k, for k = 1, 2, ... until a run ends before reaching k.
// After every stop FILE is the old one or the new one whole, each card
// and state file old or new, a renamed shop's contacts with it or the job
// that moves them there, and nothing is left in TMPDIR (due's files have
// no name); the work file a stopped export left beside FILE or among the
// cards is removed by the next export of the same target, which writes
// what the clean run wrote, and the next import (after the job is
// finished) leaves what the clean import left.
//
// Figures (crash points, stops made, failures) are printed and recorded
// as test properties.

#include <gtest/gtest.h>
#include <unistd.h>

#include <iostream>

#include "cli/Commands.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/CommandSweeps.h"
#include "tests/support/FaultyFileIo.h"

namespace vocatrek::cli {
namespace {

using testing::CommandRun;
using testing::CommandScratch;
using testing::SweepCommand;

// Exit statuses of the child.
constexpr int kStopped = 42;   // stopped dead before call k
constexpr int kFinished = 43;  // the command ended before call k

class CommandCrashSweep : public ::testing::TestWithParam<SweepCommand> {};

TEST_P(CommandCrashSweep, StoppingDeadAtAnyCallLeavesTheOldOutputOrTheNewAndTheNextRunClearsUp) {
    CommandScratch s(GetParam());
    const testing::CommandProbe probe = testing::ProbeCommand(s);
    const CommandRun& clean = probe.clean;
    ASSERT_EQ(clean.status, kDone) << clean.err;
    const std::map<std::string, std::string>& made = probe.made;
    PosixFileIo posix;

    long stops = 0, failures = 0, leftBehind = 0;
    for (long k = 1;; ++k) {
        s.Prepare();
        testing::FaultyFileIo io(posix);
        io.skipSync = true;
        io.onCall = [&io, k](const testing::IoEvent&) {
            if (io.calls() == k) ::_exit(kStopped);
        };
        const int status = testing::RunInChild([&] {
            s.Run(io);
            return kFinished;
        });
        if (status == kFinished) {
            EXPECT_EQ(k, probe.calls() + 1) << "the child made another number of calls than the probe";
            break;
        }
        ASSERT_EQ(status, kStopped) << "child at call " << k;
        ++stops;
        const testing::IoEvent& at = probe.log[static_cast<std::size_t>(k - 1)];
        for (const auto& [name, bytes] : s.Outputs()) leftBehind += CommandScratch::IsWorkFile(name) ? 1 : 0;
        const std::string wrong = s.WrongOutputs(made, CommandScratch::Ending::Stopped) + s.WrongNextRun(clean, made);
        if (wrong.empty()) continue;
        ++failures;
        ADD_FAILURE() << testing::NameOf(GetParam()) << ", stopped before call " << k << " ("
                      << testing::NameOf(at.call) << " " << at.path << "): " << wrong;
    }
    std::cout << "[ figures  ] crash sweep, " << testing::NameOf(GetParam()) << ": " << probe.calls()
              << " crash points, " << stops << " stops, " << failures << " failures (" << leftBehind
              << " work files left, each removed by the next run)\n";
    RecordProperty("crash_points", static_cast<int>(probe.calls()));
    RecordProperty("stops", static_cast<int>(stops));
    RecordProperty("failures", static_cast<int>(failures));
    RecordProperty("work_files_left", static_cast<int>(leftBehind));
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(stops, probe.calls());
    // A stop between making a work file and renaming it leaves it behind.
    if (GetParam() != SweepCommand::Due) {
        EXPECT_GT(leftBehind, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandCrashSweep, ::testing::ValuesIn(testing::kSweepCommands),
                         [](const auto& param) { return std::string(testing::TestNameOf(param.param)); });

}  // namespace
}  // namespace vocatrek::cli
