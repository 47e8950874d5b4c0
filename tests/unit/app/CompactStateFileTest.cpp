#include "app/widgets/Sorting.h"
#include "store/changes/CompactStateFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "store/records/StateFile.h"
#include "platform/FatalError.h"
#include "platform/KeyCodes.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/HeadlessToolkit.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/ScreenText.h"
#include "tests/support/SweepOperations.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek {
namespace {

using testing::FaultyFileIo;
using testing::IoCall;
using testing::IoEvent;
using testing::NamesIn;
using testing::RecordFile;
using testing::Shop;

constexpr const char* kState = "IL.DAT";

class CompactStateFileTest : public ::testing::Test {
protected:
    testing::TempDirectory dir;
    testing::HeadlessToolkit headless;
    PosixFileIo posix;
    FaultyFileIo io{posix};

    void Compact(FileIo& with) { CompactStateFileOnScreen(headless.tk, with, kState); }
    void Compact() { Compact(io); }
    void ExpectNoWorkFiles() {
        EXPECT_FALSE(dir.Exists(kSortWorkFile));
        EXPECT_FALSE(dir.Exists(kDoneWorkFile));
    }
};

TEST_F(CompactStateFileTest, DeletedRecordsGoAndTheRestAreSorted) {
    dir.Write(kState, RecordFile({Shop("ZETA"), Shop("ACME"), Shop("BETA", "Y")}));
    Compact();
    EXPECT_EQ(dir.Read(kState), RecordFile({Shop("ACME"), Shop("ZETA")}));
    ExpectNoWorkFiles();
}

TEST_F(CompactStateFileTest, LockedRecordsSurviveAndWholeRecordsDecideTheOrder) {
    dir.Write(kState, RecordFile({
        Shop("MIDWAY", "N", "9 ELM ST"),
        Shop("MIDWAY", "D", "1 OAK ST"),
        Shop("1ST CHOICE"),
        Shop("Midway"),
        Shop("MIDWAYS"),
        Shop("MIDWAY", "N", "1 OAK ST"),
        Shop("GONE", "Y"),
        Shop("LOCKED", "X"),
    }));
    Compact();
    // Same names by Address, then ... Status last ("D" < "N").
    EXPECT_EQ(dir.Read(kState), RecordFile({
        Shop("1ST CHOICE"),
        Shop("LOCKED", "X"),
        Shop("MIDWAY", "D", "1 OAK ST"),
        Shop("MIDWAY", "N", "1 OAK ST"),
        Shop("MIDWAY", "N", "9 ELM ST"),
        Shop("MIDWAYS"),
        Shop("Midway"),
    }));
}

TEST_F(CompactStateFileTest, AddedRecordsJoinTheSurvivorsInSortedOrder) {
    dir.Write(kState, RecordFile({Shop("ZETA"), Shop("BETA", "Y")}));
    std::vector<RecordBytes> added;
    for (const char* name : {"MIDWAY", "ACME"}) added.push_back(PackRecord(Shop(name)));
    EXPECT_EQ(CompactStateFile(io, kState, added).outcome, CompactionOutcome::Compacted);
    EXPECT_EQ(dir.Read(kState), RecordFile({Shop("ACME"), Shop("MIDWAY"), Shop("ZETA")}));
    ExpectNoWorkFiles();
}

TEST_F(CompactStateFileTest, ATrailingPartialRecordIsNotCopiedButKeptAsideAndTold) {
    dir.Write(kState, RecordFile({Shop("BETA"), Shop("ALPHA")}) + std::string(120, 'P'));
    EXPECT_TRUE(headless.RunsOutOfInput([&] { Compact(); }));
    EXPECT_EQ(testing::RowText(headless.machine.Screen(), 25, 6, 43), "IL.DAT: 120 stray bytes kept in IL.CUT");
    EXPECT_EQ(dir.Read(kState), RecordFile({Shop("ALPHA"), Shop("BETA")}));
    EXPECT_EQ(dir.Read("IL.CUT"), std::string(120, 'P'));
}

TEST_F(CompactStateFileTest, ARecordHoldingLineEndBytesIsKeptWhole) {
    JobShopRecord odd = Shop("BETA");
    odd[Field::Misc] = "A\rB\nC";  // code page 437 glyphs here, not line ends
    dir.Write(kState, RecordFile({Shop("GAMMA"), odd, Shop("ALPHA")}));
    Compact();
    EXPECT_EQ(dir.Read(kState), RecordFile({Shop("ALPHA"), odd, Shop("GAMMA")}));
}

TEST_F(CompactStateFileTest, ARecordHoldingACarriageReturnIsSortedWholeLikeAnyOther) {
    // Such bytes come only with foreign data files; they must neither cut
    // the sort's lines short nor stop it.
    JobShopRecord crInName = Shop("BETA");
    crInName[Field::Name] = "BE\rTA";
    JobShopRecord crAsStatus = Shop("DELTA", "\r");
    dir.Write(kState, RecordFile({crInName, Shop("GONE", "Y"), crAsStatus, Shop("ALPHA")}));
    Compact();
    EXPECT_EQ(dir.Read(kState), RecordFile({Shop("ALPHA"), crInName, crAsStatus}));
    EXPECT_EQ(testing::RowText(headless.machine.Screen(), 25).find("Bad record length!"), std::string::npos);
    EXPECT_FALSE(dir.Exists(kSortWorkFile));
}

TEST_F(CompactStateFileTest, TheSortingBoxIsShownWhileItRunsAndClosedAfter) {
    dir.Write(kState, RecordFile({Shop("BETA"), Shop("ALPHA")}));
    const TextScreen before = headless.machine.Screen();
    headless.machine.recordFrames = true;
    Compact();
    ASSERT_FALSE(headless.machine.frames.empty()) << "the box was never presented";
    const TextScreen& shown = headless.machine.frames.front();
    EXPECT_EQ(testing::RowText(shown, 12, 36, 45), "Sorting...");
    EXPECT_EQ(testing::AttrAt(shown, 12, 36), 0x4F);
    EXPECT_EQ(testing::AttrAt(shown, 9, 28), 0x4F) << "window at row 9, column 28";
    EXPECT_EQ(testing::ScreenDump(headless.machine.Screen()), testing::ScreenDump(before));
    EXPECT_EQ(headless.tk.windows.count, 0);
}

TEST_F(CompactStateFileTest, NothingLeftShowsFileNotFoundAndEmptiesTheFile) {
    struct Case { const char* what; bool exists; std::string content; };
    const Case cases[] = {
        {"only record deleted", true, RecordFile({Shop("ONLY", "Y")})},
        {"already empty", true, ""},
        {"missing", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.exists) dir.Write(kState, c.content);
        else ::unlink(kState);
        // It waits for a key with the message on the status line ...
        EXPECT_TRUE(headless.RunsOutOfInput([&] { Compact(posix); }));
        EXPECT_NE(testing::RowText(headless.machine.Screen(), 25).find("File not found!"), std::string::npos);
        while (headless.tk.windows.count > 0) CloseWindow(headless.tk);
        // ... and with the key goes on to leave an empty file.
        headless.machine.Type(" ");
        Compact(posix);
        EXPECT_TRUE(dir.Exists(kState));
        EXPECT_EQ(dir.Read(kState), "");
        ExpectNoWorkFiles();
    }
}

TEST_F(CompactStateFileTest, LeftoverWorkFilesAreDeletedOrReused) {
    struct Case { const char* what; std::string sortLeftover, doneLeftover; };
    const Case cases[] = {
        {"both with content", RecordFile({Shop("STALE")}) + "\r\n", RecordFile({Shop("STALE")})},
        {"both empty", "", ""},
        {"one of each", "", RecordFile({Shop("STALE"), Shop("OLDER")})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write(kState, RecordFile({Shop("ZETA"), Shop("ACME")}));
        dir.Write(kSortWorkFile, c.sortLeftover);
        dir.Write(kDoneWorkFile, c.doneLeftover);
        Compact();
        EXPECT_EQ(dir.Read(kState), RecordFile({Shop("ACME"), Shop("ZETA")}));
        ExpectNoWorkFiles();
    }
}

TEST_F(CompactStateFileTest, TheNewFileIsDurableBeforeItTakesTheNameAndTheNameBeforeTheWorkFileGoes) {
    dir.Write(kState, RecordFile({Shop("ZETA"), Shop("ACME")}));
    Compact();
    const auto& log = io.log();
    auto find = [&](auto pred, std::size_t from = 0) {
        return static_cast<std::size_t>(std::find_if(log.begin() + static_cast<long>(from), log.end(), pred) - log.begin());
    };
    const std::size_t rename = find([](const IoEvent& e) { return e.call == IoCall::Rename; });
    ASSERT_LT(rename, log.size());
    EXPECT_EQ(log[rename].path, kDoneWorkFile);
    EXPECT_EQ(log[rename].to, kState);
    std::size_t lastDoneWrite = 0, doneSync = log.size();
    for (std::size_t i = 0; i < rename; ++i) {
        if (log[i].path != kDoneWorkFile) continue;
        if (log[i].call == IoCall::WriteAt) lastDoneWrite = i;
        if (log[i].call == IoCall::Fsync) doneSync = i;
    }
    EXPECT_LT(lastDoneWrite, doneSync) << "the new file is not synced after its last write";
    EXPECT_LT(doneSync, rename);
    const std::size_t dirSync = find([](const IoEvent& e) { return e.call == IoCall::Fsync && e.path == "."; }, rename);
    const std::size_t unlinkSort = find([](const IoEvent& e) {
        return e.call == IoCall::Unlink && e.path == kSortWorkFile;
    }, rename);
    EXPECT_LT(dirSync, unlinkSort) << "the directory is not synced between the rename and the deletion";
    EXPECT_LT(unlinkSort, log.size());
    EXPECT_EQ(io.Count(IoCall::Unlink, kState), 0) << "the state file must never be deleted";
}

int OpenDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

TEST_F(CompactStateFileTest, EveryFileItOpensIsClosedOnEveryWayOut) {
    dir.Write(kState, RecordFile({Shop("ZETA"), Shop("ACME")}));
    const int before = OpenDescriptors();
    FaultyFileIo counting(posix);
    Compact(counting);
    EXPECT_EQ(OpenDescriptors(), before);
    const long calls = counting.calls();
    for (long n : {1L, calls / 4, calls / 2, calls - 1}) {
        FaultyFileIo failing(posix);
        failing.FailAt(n);
        EXPECT_THROW(Compact(failing), FatalError) << n;
        EXPECT_EQ(OpenDescriptors(), before) << "after a failure at call " << n;
    }
}

TEST_F(CompactStateFileTest, TheDirectoryIsLockedFromBeforeTheFirstReadToAfterTheLastChange) {
    dir.Write(kState, RecordFile({Shop("ZETA"), Shop("ACME")}));
    int lockedOut = 0, free = 0;
    bool lockTaken = false;
    io.onCall = [&](const IoEvent& e) {
        if (e.call == IoCall::Flock) {
            lockTaken = true;
            return;
        }
        if (!lockTaken || e.call == IoCall::Close) return;
        // A second copy of the program tries the lock at this instant.
        int other = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(other, 0);
        if (::flock(other, LOCK_EX | LOCK_NB) == 0) ++free;
        else ++lockedOut;
        ::close(other);
    };
    Compact();
    EXPECT_TRUE(lockTaken);
    EXPECT_GT(lockedOut, 0);
    EXPECT_EQ(free, 0) << "another copy could have taken the work files mid-way";
    int after = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_EQ(::flock(after, LOCK_EX | LOCK_NB), 0) << "lock not released";
    ::close(after);
}

TEST_F(CompactStateFileTest, AFileOfTheMostRecordsKeepsThemAll) {
    // Already in order, so the sort only reads.
    std::string full;
    full.reserve(std::size_t{kRecordBytes} * kMaxRecords);
    for (int i = 0; i < kMaxRecords; ++i) full += testing::Bytes(Shop("SHOP " + std::to_string(10000 + i)));
    const std::string cutOff = testing::Bytes(Shop("GONE", "Y")).substr(0, 100);
    dir.Write(kState, full + cutOff);
    headless.machine.Key(kKeyReturn);  // for the stray bytes' message
    Compact(posix);
    EXPECT_EQ(dir.Read(kState), full);
    EXPECT_EQ(dir.Read("IL.CUT"), cutOff);
}

TEST_F(CompactStateFileTest, AStateFileOfTooManyRecordsIsRefusedUntouched) {
    const std::string big(std::size_t{kRecordBytes} * 32768, 'N');
    dir.Write(kState, big);
    EXPECT_THROW(Compact(), FatalError);
    EXPECT_EQ(dir.Read(kState), big);
}

// Fault injection over a compaction of 50 records: whichever call fails
// or the program stops at, the state file holds the old records or the
// compacted ones, whole, and the next compaction completes the work.
class CompactionFaultTest : public CompactStateFileTest {
protected:
    void SetUp() override {
        std::mt19937 random(50);
        std::vector<JobShopRecord> records;
        for (int i = 0; i < 50; ++i) {
            std::string name = "SHOP " + std::to_string(random() % 1000);
            const char* status = i % 7 == 3 ? "Y" : i % 11 == 5 ? "D" : "N";
            records.push_back(Shop(name, status));
        }
        original = RecordFile(records) + "PART";  // a trailing piece too
        std::vector<JobShopRecord> kept;
        for (const JobShopRecord& r : records)
            if (r[Field::Status] != "Y") kept.push_back(r);
        std::sort(kept.begin(), kept.end(),
                  [](const JobShopRecord& a, const JobShopRecord& b) { return testing::Bytes(a) < testing::Bytes(b); });
        compacted = RecordFile(kept);

        dir.Write(kState, original);
        FaultyFileIo probe(posix);
        Compact(probe);
        ASSERT_EQ(dir.Read(kState), compacted);
        log = probe.log();
        std::remove("IL.CUT");
    }

    // The calls a fault is injected at: every call but the pure reads of
    // the sort, of which every 25th.
    std::vector<long> FaultPoints() const {
        std::vector<long> points;
        int reads = 0;
        for (std::size_t i = 0; i < log.size(); ++i)
            if (log[i].call != IoCall::ReadAt || reads++ % 25 == 0) points.push_back(static_cast<long>(i) + 1);
        return points;
    }

    void ExpectOldOrNew(const std::string& at) {
        ASSERT_TRUE(dir.Exists(kState)) << "state file missing after " << at;
        const std::string now = dir.Read(kState);
        EXPECT_TRUE(now == original || now == compacted) << "state file partial after " << at;
        FaultyFileIo again(posix);
        again.skipSync = true;
        Compact(again);
        EXPECT_EQ(dir.Read(kState), compacted) << "no recovery after " << at;
        ExpectNoWorkFiles();
        dir.Write(kState, original);
        // Every run keeps the trailing piece anew, making the same calls.
        std::remove("IL.CUT");
    }

    static std::string Describe(const IoEvent& e, long n) {
        return "call " + std::to_string(n) + " (" + testing::NameOf(e.call) + " " + e.path + ")";
    }

    // The store's compaction: the trailing piece would bring a status
    // message waiting for a key on the screen's.
    static void Compact(FileIo& with) { CompactStateFile(with, kState); }

    std::string original, compacted;
    std::vector<IoEvent> log;
};

TEST_F(CompactionFaultTest, AFailingCallStopsWithAFatalErrorAndLosesNothing) {
    for (long n : FaultPoints()) {
        const std::string at = Describe(log[static_cast<std::size_t>(n - 1)], n);
        FaultyFileIo failing(posix);
        failing.FailAt(n, EIO);
        failing.skipSync = true;
        try {
            Compact(failing);
            // A failing close of a file only read from may go unnoticed.
            EXPECT_EQ(log[static_cast<std::size_t>(n - 1)].call, IoCall::Close) << at << " not reported";
        } catch (const FatalError& e) {
            EXPECT_FALSE(e.operation.empty());
            EXPECT_FALSE(e.file.empty()) << at;
        }
        while (headless.tk.windows.count > 0) CloseWindow(headless.tk);
        ExpectOldOrNew(at);
    }
}

TEST_F(CompactionFaultTest, StoppingDeadAtAnyCallLosesNothing) {
    for (long n : FaultPoints()) {
        const std::string at = Describe(log[static_cast<std::size_t>(n - 1)], n);
        if (log[static_cast<std::size_t>(n - 1)].call == IoCall::Close) continue;  // closes are never stopped
        FaultyFileIo crashing(posix);
        crashing.CrashAt(n);
        crashing.skipSync = true;
        EXPECT_THROW(Compact(crashing), testing::SimulatedCrash) << at;
        while (headless.tk.windows.count > 0) CloseWindow(headless.tk);
        ExpectOldOrNew(at);
    }
}

}  // namespace
}  // namespace vocatrek
