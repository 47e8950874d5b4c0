// Two copies of the program in one directory: two processes compact the
// same state file over and over, at the same time. The work files have
// fixed names, so only the lock on the directory keeps the copies out of
// each other's way. With it, no record may be lost or duplicated, no
// compaction may fail, and no work file may be left. How often a copy
// found the other holding the lock is reported, not asserted: it depends
// on the machine. The deterministic cases, and the negative control
// without the lock, are in SharingTest.cpp.
//
// 500 compactions per copy; VOCATREK_TWO_COPIES_ROUNDS sets another
// number. Figures are printed and recorded as test properties.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "app/widgets/Sorting.h"
#include "store/changes/CompactStateFile.h"
#include "platform/FatalError.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessToolkit.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/SweepOperations.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek {
namespace {

constexpr const char* kState = "AL.DAT";

long Rounds() {
    const char* set = std::getenv("VOCATREK_TWO_COPIES_ROUNDS");
    return set != nullptr && std::atol(set) > 0 ? std::atol(set) : 500;
}

// What one copy saw, sent back to the test through a pipe.
struct CopyReport {
    long compactions = 0;  // completed
    long wrongFiles = 0;   // state file not the compacted records after one
    bool stopped = false;  // a compaction ended in a FatalError
    long foundTheOtherCompacting = 0;  // the lock was held by the other copy
    char message[160] = {};
};

// One copy of the program: waits for the start, then compacts rounds
// times, looking at the state file after each compaction.
int RunCopy(long rounds, const std::string& expected, int startPipe, int reportPipe) {
    char go;
    if (::read(startPipe, &go, 1) != 1) return 2;
    testing::HeadlessToolkit headless;
    PosixFileIo disk;
    testing::FaultyFileIo noSync(disk);  // the copies race in the page cache, not on the disk
    noSync.skipSync = true;
    FileIo& io = noSync;
    CopyReport report;
    // Just before each compaction takes the lock: is the other copy
    // compacting at this moment?
    noSync.onCall = [&](const testing::IoEvent& e) {
        if (e.call != testing::IoCall::Flock) return;
        const int probe = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (::flock(probe, LOCK_EX | LOCK_NB) != 0) ++report.foundTheOtherCompacting;
        ::close(probe);
    };
    for (long i = 0; i < rounds; ++i) {
        try {
            CompactStateFileOnScreen(headless.tk, io, kState);
        } catch (const FatalError& e) {
            report.stopped = true;
            std::snprintf(report.message, sizeof report.message, "%s", e.Message().c_str());
            break;
        }
        ++report.compactions;
        // The state file is renamed into place whole, so it can be read at
        // any moment, even while the other copy compacts.
        if (testing::ReadFile(kState) != expected) ++report.wrongFiles;
    }
    return ::write(reportPipe, &report, sizeof report) == sizeof report ? 0 : 3;
}

struct RunFigures {
    CopyReport copies[2];
    bool stateFileRight = false;
    bool workFilesLeft = false;
    long Failures() const {
        long n = 0;
        for (const CopyReport& c : copies) n += c.wrongFiles + (c.stopped ? 1 : 0);
        return n + (stateFileRight ? 0 : 1) + (workFilesLeft ? 1 : 0);
    }
};

RunFigures RunTwoCopies(long rounds) {
    testing::TempDirectory dir;
    const std::string before = testing::RecordFile(testing::SweepRecords());
    const std::string expected = testing::CompactedBytes(before);
    dir.Write(kState, before);

    int start[2], report[2];
    if (::pipe(start) != 0 || ::pipe(report) != 0) throw std::runtime_error("pipe");
    pid_t copies[2];
    for (pid_t& pid : copies)
        pid = testing::StartChild([&] { return RunCopy(rounds, expected, start[0], report[1]); });
    ::close(start[0]);
    ::close(report[1]);
    // Both start at once.
    if (::write(start[1], "gg", 2) != 2) throw std::runtime_error("write");
    ::close(start[1]);

    RunFigures figures;
    for (CopyReport& r : figures.copies) {
        if (::read(report[0], &r, sizeof r) != sizeof r) {
            r.stopped = true;
            std::snprintf(r.message, sizeof r.message, "no report from a copy");
        }
    }
    ::close(report[0]);
    for (pid_t pid : copies) EXPECT_EQ(testing::WaitChild(pid), 0);
    figures.stateFileRight = dir.Read(kState) == expected;
    figures.workFilesLeft = dir.Exists(kSortWorkFile) || dir.Exists(kDoneWorkFile);
    return figures;
}

void Report(const char* what, const RunFigures& f) {
    std::cout << "[ figures  ] two copies, " << what << ":";
    for (const CopyReport& c : f.copies) {
        std::cout << " copy: " << c.compactions << " compactions (" << c.foundTheOtherCompacting
                  << " begun while the other copy held the lock), " << c.wrongFiles << " wrong state files"
                  << (c.stopped ? std::string(", stopped: ") + c.message : std::string()) << ";";
    }
    std::cout << " state file at the end " << (f.stateFileRight ? "right" : "WRONG") << ", work files "
              << (f.workFilesLeft ? "LEFT" : "gone") << "; " << f.Failures() << " failures\n";
    ::testing::Test::RecordProperty("compactions",
                                    static_cast<int>(f.copies[0].compactions + f.copies[1].compactions));
    ::testing::Test::RecordProperty("failures", static_cast<int>(f.Failures()));
}

TEST(TwoCopies, CompactingTheSameDirectoryLosesAndDuplicatesNothing) {
    const long rounds = Rounds();
    const RunFigures f = RunTwoCopies(rounds);
    Report("with the directory lock", f);
    for (const CopyReport& c : f.copies) {
        EXPECT_FALSE(c.stopped) << c.message;
        EXPECT_EQ(c.compactions, rounds);
        EXPECT_EQ(c.wrongFiles, 0);
    }
    EXPECT_TRUE(f.stateFileRight);
    EXPECT_FALSE(f.workFilesLeft);
}

}  // namespace
}  // namespace vocatrek
