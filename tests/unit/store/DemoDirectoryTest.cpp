// The demo's sample shops: the same files on every run; a directory
// holding no state file filled with them whole, one holding any left as
// it was; a demo stopped between its renames finished by the next; and
// with each call of the seam failing or stopping dead in turn, never a
// state file that is not the demo's own, whole, and the next demo ending
// with exactly the demo.

#include "store/demo/DemoDirectory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "platform/FatalError.h"
#include "store/records/JobShopRecord.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/Files.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/OtherCopy.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek {
namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

// Every entry of the current directory and its bytes ("->" and its
// target for a link).
Files Contents() {
    Files files;
    for (const auto& entry : fs::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        files[name] = entry.is_symlink() ? "-> " + fs::read_symlink(entry.path()).string()
                                         : testing::ReadFile(entry.path().string());
    }
    return files;
}

Files TheDemo() {
    Files files;
    for (const DemoStateFile& file : DemoStateFiles()) files[file.name] = file.bytes;
    return files;
}

TEST(DemoDirectoryTest, TheDemoIsTheSameOnEveryRunInWholeSortedRecords) {
    const std::vector<DemoStateFile> demo = DemoStateFiles();
    ASSERT_EQ(demo.size(), 8u);
    EXPECT_EQ(demo.front().name, "CA.DAT");
    std::size_t deleted = 0, locked = 0;
    for (const DemoStateFile& file : demo) {
        SCOPED_TRACE(file.name);
        ASSERT_EQ(file.bytes.size() % kRecordBytes, 0u);
        for (std::size_t at = kRecordBytes; at < file.bytes.size(); at += kRecordBytes)
            EXPECT_LT(file.bytes.compare(at - kRecordBytes, kRecordBytes, file.bytes, at, kRecordBytes), 0)
                << "in order, no two alike";
        for (std::size_t at = 0; at < file.bytes.size(); at += kRecordBytes) {
            const char status = file.bytes[at + kRecordBytes - 1];
            deleted += status == 'Y';
            locked += status == 'D';
        }
    }
    EXPECT_EQ(deleted, 10u);
    EXPECT_EQ(locked, 7u);
    const std::vector<DemoStateFile> again = DemoStateFiles();
    for (std::size_t k = 0; k < demo.size(); ++k) EXPECT_EQ(again[k].bytes, demo[k].bytes) << demo[k].name;
}

TEST(DemoDirectoryTest, ADirectoryWithoutStateFilesGetsTheDemoWholeAndNothingElse) {
    testing::TempDirectory dir;
    dir.Write("HISTORY.CSV", "kept\r\n");
    dir.Write("notes.txt", "mine");
    PosixFileIo io;
    const DemoFilled filled = FillWithDemo(io);
    EXPECT_EQ(filled.outcome, DemoOutcome::Filled);
    EXPECT_EQ(filled.shops, 275);
    EXPECT_EQ(filled.written.size(), 8u);
    Files expected = TheDemo();
    expected["HISTORY.CSV"] = "kept\r\n";
    expected["notes.txt"] = "mine";
    EXPECT_EQ(Contents(), expected);
}

TEST(DemoDirectoryTest, ADirectoryHoldingAnyStateFileIsLeftAsItWas) {
    const std::string demoCalifornia = DemoStateFiles().front().bytes;
    struct Case {
        const char* name;
        Files files;
        std::vector<std::string> present;
    } cases[] = {
        {"a shop of its own", {{"AL.DAT", testing::RecordFile({testing::Shop("ACME CAD")})}}, {"AL.DAT"}},
        {"an empty state file", {{"WY.DAT", ""}}, {"WY.DAT"}},
        {"a demo state changed", {{"CA.DAT", demoCalifornia.substr(kRecordBytes)}}, {"CA.DAT"}},
        {"the demo's own beside another", {{"CA.DAT", demoCalifornia}, {"AK.DAT", ""}}, {"AK.DAT", "CA.DAT"}},
        {"the whole demo already", TheDemo(), {"CA.DAT", "CO.DAT", "IL.DAT", "MA.DAT", "OH.DAT", "TX.DAT", "VT.DAT",
                                               "WA.DAT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDirectory dir;
        for (const auto& [name, bytes] : c.files) dir.Write(name, bytes);
        const Files before = Contents();
        PosixFileIo io;
        const DemoFilled filled = FillWithDemo(io);
        EXPECT_EQ(filled.outcome, DemoOutcome::Refused);
        EXPECT_EQ(filled.present, c.present);
        EXPECT_TRUE(filled.written.empty());
        EXPECT_EQ(Contents(), before);
    }
    // A link under a state file's name counts, even one to nothing.
    testing::TempDirectory dir;
    fs::create_symlink("/nonexistent/CA.DAT", "TX.DAT");
    PosixFileIo io;
    EXPECT_EQ(FillWithDemo(io).outcome, DemoOutcome::Refused);
    EXPECT_EQ(Contents(), (Files{{"TX.DAT", "-> /nonexistent/CA.DAT"}}));
}

TEST(DemoDirectoryTest, ADemoStoppedBetweenItsRenamesIsFinished) {
    testing::TempDirectory dir;
    const Files demo = TheDemo();
    dir.Write("CA.DAT", demo.at("CA.DAT"));
    dir.Write("TX.DAT", demo.at("TX.DAT"));
    dir.Write("!!DONE!!.MA", "half a file");
    PosixFileIo io;
    const DemoFilled filled = FillWithDemo(io);
    EXPECT_EQ(filled.outcome, DemoOutcome::Filled);
    EXPECT_EQ(filled.written, (std::vector<std::string>{"CO.DAT", "IL.DAT", "MA.DAT", "OH.DAT", "VT.DAT", "WA.DAT"}));
    EXPECT_EQ(Contents(), demo);
}

TEST(DemoDirectoryTest, WithEachCallFailingOrStoppingTheNextDemoEndsWithExactlyTheDemo) {
    const Files demo = TheDemo();
    long calls = 0;
    {
        testing::TempDirectory dir;
        PosixFileIo posix;
        testing::FaultyFileIo counting(posix);
        counting.skipSync = true;
        FillWithDemo(counting);
        calls = counting.calls();
    }
    ASSERT_GT(calls, 30);
    for (long n = 1; n <= calls; ++n) {
        for (const bool crash : {false, true}) {
            SCOPED_TRACE((crash ? "stopped at call " : "failed at call ") + std::to_string(n));
            testing::TempDirectory dir;
            PosixFileIo posix;
            testing::FaultyFileIo io(posix);
            io.skipSync = true;
            io.FailOrCrashAt(n, crash);
            bool stopped = false;
            try {
                FillWithDemo(io);
            } catch (const FatalError&) {
                EXPECT_FALSE(crash);
                stopped = true;
            } catch (const testing::SimulatedCrash&) {
                EXPECT_TRUE(crash);
                stopped = true;
            }
            // What is left: only whole files of the demo under state
            // files' names (none at all before the first rename).
            for (const auto& [name, bytes] : Contents()) {
                if (name.starts_with("!!DONE!!.")) {
                    EXPECT_TRUE(crash) << name << ": a failure removes its work files";
                    continue;
                }
                ASSERT_TRUE(demo.contains(name)) << name;
                EXPECT_EQ(bytes, demo.at(name)) << name;
            }
            if (!stopped) {
                EXPECT_EQ(Contents(), demo) << "the failure came after the last rename, on the lock";
                continue;
            }
            const DemoFilled next = FillWithDemo(posix);
            const bool wholeAlready = Contents() == demo && next.outcome == DemoOutcome::Refused;
            EXPECT_TRUE(next.outcome == DemoOutcome::Filled || wholeAlready);
            EXPECT_EQ(Contents(), demo);
        }
    }
}

TEST(DemoDirectoryTest, WhileAnotherCopyHoldsTheLockTheWaiterIsAskedAndGivingUpWritesNothing) {
    testing::TempDirectory dir;
    testing::OtherCopy other;
    struct Refusing : LockWaiter {
        int asked = 0;
        bool KeepWaiting(const std::string&) override { return ++asked, false; }
    } waiter;
    PosixFileIo io;
    EXPECT_EQ(FillWithDemo(io, &waiter).outcome, DemoOutcome::GaveUp);
    EXPECT_EQ(waiter.asked, 1);
    EXPECT_TRUE(Contents().empty());
    other.Done();
    EXPECT_EQ(FillWithDemo(io, &waiter).outcome, DemoOutcome::Filled);
    EXPECT_EQ(Contents(), TheDemo());
}

}  // namespace
}  // namespace vocatrek
