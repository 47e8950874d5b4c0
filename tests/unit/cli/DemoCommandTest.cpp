// vocatrek demo: one line said for each way it ends, status 1 and nothing
// written when the directory holds state files or another copy keeps it
// waiting with --no-wait, and a failing call told in its one line.

#include "cli/commands/DemoCommand.h"

#include "cli/CommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "store/demo/DemoDirectory.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/OtherCopy.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek::cli {
namespace {

struct Ran {
    int status;
    std::string out, err;
};

Ran Demo(FileIo& io, const DemoOptions& options = {}) {
    std::ostringstream out, err;
    const int status = RunDemo(io, options, "/data/dir", out, err, [](int) {});
    return {status, out.str(), err.str()};
}

TEST(DemoCommandTest, EachWayItEndsIsOneLine) {
    testing::TempDirectory dir;
    PosixFileIo io;
    const Ran filled = Demo(io);
    EXPECT_EQ(filled.status, kDone);
    EXPECT_EQ(filled.out, "the demo's 275 shops written to 8 state files in /data/dir\n");
    EXPECT_EQ(filled.err, "");

    const Ran again = Demo(io);
    EXPECT_EQ(again.status, kFailed);
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(again.err,
              "vocatrek: nothing written: /data/dir holds state files already (CA.DAT, CO.DAT, IL.DAT and 5 more); "
              "the demo goes in a new one\n");

    testing::TempDirectory other;
    other.Write("AL.DAT", testing::RecordFile({testing::Shop("ACME CAD")}));
    EXPECT_EQ(Demo(io).err,
              "vocatrek: nothing written: /data/dir holds a state file already (AL.DAT); the demo goes in a new one\n");
}

TEST(DemoCommandTest, WithNoWaitAnotherCopysLockEndsItAtOnce) {
    testing::TempDirectory dir;
    testing::OtherCopy copy;
    PosixFileIo io;
    const Ran ran = Demo(io, {.noWait = true});
    EXPECT_EQ(ran.status, kFailed);
    EXPECT_EQ(ran.err.rfind("vocatrek: another copy of vocatrek is working in ", 0), 0u) << ran.err;
    EXPECT_TRUE(ran.err.ends_with(": nothing written\n")) << ran.err;
    EXPECT_FALSE(dir.Exists("CA.DAT"));
}

// Through the command line, in the current directory.
Ran DemoCommand(FileIo& io) {
    const char* args[] = {"vocatrek", "demo"};
    std::ostringstream out, err;
    const Invocation inv = ParseCommandLine(2, args, out, err);
    const int status = RunInvocation(inv, io, out, err);
    return {status, out.str(), err.str()};
}

TEST(DemoCommandTest, AFailingCallEndsItWithTheOneLineThatNamesIt) {
    long calls = 0;
    {
        testing::TempDirectory dir;
        PosixFileIo posix;
        testing::FaultyFileIo counting(posix);
        counting.skipSync = true;
        ASSERT_EQ(DemoCommand(counting).status, kDone);
        calls = counting.calls();
    }
    for (long n = 1; n <= calls; ++n) {
        SCOPED_TRACE("call " + std::to_string(n));
        testing::TempDirectory dir;
        PosixFileIo posix;
        testing::FaultyFileIo io(posix);
        io.skipSync = true;
        io.FailAt(n);
        const Ran ran = DemoCommand(io);
        EXPECT_EQ(ran.status, kFailed);
        EXPECT_EQ(ran.out, "");
        EXPECT_EQ(ran.err.rfind("vocatrek: cannot ", 0), 0u) << ran.err;
        EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << ran.err;
    }
}

}  // namespace
}  // namespace vocatrek::cli
