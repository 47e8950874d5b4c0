#include "store/files/FullIo.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/FatalError.h"
#include "store/records/StateFile.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek {
namespace {

using testing::FaultyFileIo;
using testing::IoCall;

// A write the system cut short is finished by the calls after it; a
// failure after it is reported with the failure's own cause, and a write
// that moves nothing with a cause of its own, never with "Success".
TEST(FullIo, AShortWriteIsFinishedOrReportedWithItsRealCause) {
    struct Case {
        const char* what;
        std::size_t shortBytes;  // what the first write moves
        int thenFails;           // errno of the second write, 0: it succeeds
        std::string message;     // "" when all bytes are written
    };
    const Case cases[] = {
        {"cut after 100 bytes, then the rest", 100, 0, ""},
        {"cut after one byte, then the rest", 1, 0, ""},
        {"cut, then the disk is full", 100, ENOSPC, "vocatrek: cannot write AL.DAT: No space left on device"},
        {"nothing moved at all", 0, 0, "vocatrek: cannot write AL.DAT: the disk took no more bytes"},
    };
    const std::string record = testing::Bytes(testing::Shop("ACME"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDirectory dir;
        PosixFileIo disk;
        FaultyFileIo io(disk);
        const int fd = io.Open("AL.DAT", O_RDWR | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        io.ShortWriteAt(io.calls() + 1, c.shortBytes);
        if (c.thenFails != 0) io.FailAt(io.calls() + 2, c.thenFails);
        std::string message;
        try {
            WriteAll(io, fd, "AL.DAT", record.data(), record.size(), 0);
        } catch (const FatalError& e) {
            message = e.Message();
        }
        io.Close(fd);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(message.find("Success"), std::string::npos);
        if (c.message.empty()) {
            EXPECT_EQ(dir.Read("AL.DAT"), record);
            EXPECT_EQ(io.Count(IoCall::WriteAt), 2);
        }
    }
}

// The state-file channel writes through the same loop: a saved record
// whose first write came up short is whole.
TEST(FullIo, ARecordWrittenInTwoPiecesIsWhole) {
    testing::TempDirectory dir;
    dir.Write("AL.DAT", testing::RecordFile({testing::Shop("ACME"), testing::Shop("BETA")}));
    PosixFileIo disk;
    FaultyFileIo io(disk);
    StateFileChannel channel;
    OpenStateFile(io, channel, "AL.DAT");
    io.ShortWriteAt(io.calls() + 1, 7);
    WriteRecord(io, channel, 2, testing::Shop("ZETA"));
    CloseStateFile(io, channel);
    EXPECT_EQ(dir.Read("AL.DAT"), testing::RecordFile({testing::Shop("ACME"), testing::Shop("ZETA")}));
}

TEST(FullIo, AReadStopsOnlyAtTheEndOfTheFile) {
    testing::TempDirectory dir;
    dir.Write("AL.DAT", "0123456789");
    PosixFileIo io;
    const int fd = io.Open("AL.DAT", O_RDONLY, 0);
    char buf[32];
    EXPECT_EQ(ReadFully(io, fd, "AL.DAT", buf, 4, 3), 4u);
    EXPECT_EQ(std::string(buf, 4), "3456");
    EXPECT_EQ(ReadFully(io, fd, "AL.DAT", buf, sizeof buf, 6), 4u);
    EXPECT_EQ(ReadFully(io, fd, "AL.DAT", buf, sizeof buf, 40), 0u);
    io.Close(fd);
}

}  // namespace
}  // namespace vocatrek
