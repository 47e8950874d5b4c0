#include "store/records/StateFile.h"

#include <gtest/gtest.h>

#include "platform/FatalError.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/StateFileFixture.h"

namespace vocatrek {
namespace {

using testing::Bytes;
using testing::FaultyFileIo;
using testing::IoCall;
using testing::RecordFile;
using testing::Shop;

class StateFileTest : public testing::StateFileFixture {
protected:
    std::int16_t OpenAndCount(const std::string& name) {
        OpenStateFile(io, channel, name);
        return CountRecords(io, channel);
    }
};

TEST_F(StateFileTest, OpeningAMissingFileCreatesItEmpty) {
    EXPECT_EQ(OpenAndCount("AL.DAT"), 0);
    EXPECT_TRUE(channel.IsOpen());
    EXPECT_EQ(channel.name, "AL.DAT");
    ASSERT_TRUE(dir.Exists("AL.DAT"));
    EXPECT_EQ(dir.Read("AL.DAT"), "");
}

TEST_F(StateFileTest, CountIsTheNumberOfWholeRecords) {
    struct Case { std::size_t bytes; std::int16_t count; };
    const Case cases[] = {{0, 0}, {185, 0}, {186, 1}, {187, 1}, {186 * 3, 3}, {186 * 3 + 185, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        dir.Write("CO.DAT", std::string(c.bytes, 'x'));
        EXPECT_EQ(OpenAndCount("CO.DAT"), c.count);
        CloseStateFile(io, channel);
    }
}

TEST_F(StateFileTest, ReadGivesTheRecordAtItsNumber) {
    dir.Write("OH.DAT", RecordFile({Shop("ZETA"), Shop("ACME", "D"), Shop("BETA", "Y")}));
    ASSERT_EQ(OpenAndCount("OH.DAT"), 3);
    EXPECT_EQ(Bytes(ReadRecord(io, channel, 1)), Bytes(Shop("ZETA")));
    EXPECT_EQ(Bytes(ReadRecord(io, channel, 3)), Bytes(Shop("BETA", "Y")));
    JobShopRecord second = ReadRecord(io, channel, 2);
    EXPECT_EQ(second[Field::Name], FitToWidth("ACME", 32));
    EXPECT_EQ(second[Field::Status], "D");
}

TEST_F(StateFileTest, ARecordNotWhollyInTheFileReadsBlank) {
    // Two whole records and a trailing piece of 100 bytes.
    dir.Write("TX.DAT", RecordFile({Shop("ACME"), Shop("BETA")}) + std::string(100, 'Q'));
    ASSERT_EQ(OpenAndCount("TX.DAT"), 2);
    for (std::int16_t n : {std::int16_t{0}, std::int16_t{-1}, std::int16_t{3}, std::int16_t{4000}}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(ReadRecord(io, channel, n), BlankRecord());
    }
}

TEST_F(StateFileTest, WritingCountPlusOneAppendsAndWritingInsideReplaces) {
    dir.Write("NV.DAT", RecordFile({Shop("ACME"), Shop("BETA")}));
    ASSERT_EQ(OpenAndCount("NV.DAT"), 2);
    JobShopRecord added;
    added[Field::Name] = "GAMMA";
    added[Field::Status] = "N";
    WriteRecord(io, channel, 3, added);
    EXPECT_EQ(CountRecords(io, channel), 3);
    WriteRecord(io, channel, 1, Shop("ALPHA"));
    CloseStateFile(io, channel);
    EXPECT_EQ(dir.Read("NV.DAT"), RecordFile({Shop("ALPHA"), Shop("BETA"), added}));
}

TEST_F(StateFileTest, AWrittenRecordIsSyncedBeforeTheWriteReturns) {
    ASSERT_EQ(OpenAndCount("UT.DAT"), 0);
    WriteRecord(io, channel, 1, Shop("ACME"));
    ASSERT_GE(io.log().size(), 2u);
    const auto& last = io.log().back();
    EXPECT_EQ(last.call, IoCall::Fsync);
    EXPECT_EQ(last.path, "UT.DAT");
    EXPECT_EQ(io.log()[io.log().size() - 2].call, IoCall::WriteAt);
}

TEST_F(StateFileTest, TheMostRecordsAStateFileMayHoldAreAccepted) {
    dir.Write("CA.DAT", std::string(std::size_t{kRecordBytes} * 32767 + 185, ' '));
    EXPECT_EQ(OpenAndCount("CA.DAT"), 32767);
}

TEST_F(StateFileTest, AFileOfMoreRecordsIsRefusedAndLeftAlone) {
    const std::string big(std::size_t{kRecordBytes} * 32768, 'z');
    dir.Write("CA.DAT", big);
    try {
        OpenStateFile(io, channel, "CA.DAT");
        FAIL() << "opened a file of 32768 records";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.operation, "open");
        EXPECT_EQ(e.file, "CA.DAT");
        EXPECT_NE(e.Message().find("32767"), std::string::npos) << e.Message();
    }
    EXPECT_FALSE(channel.IsOpen());
    EXPECT_EQ(io.Count(IoCall::Open), io.Count(IoCall::Close)) << "descriptor leaked";
    EXPECT_EQ(dir.Read("CA.DAT"), big);
}

TEST_F(StateFileTest, ANumberWrappedPastTheLimitIsRefused) {
    ASSERT_EQ(OpenAndCount("WY.DAT"), 0);
    const std::int16_t wrapped = static_cast<std::int16_t>(kMaxRecords + 1);
    EXPECT_THROW(WriteRecord(io, channel, wrapped, Shop("ACME")), FatalError);
    EXPECT_EQ(io.Count(IoCall::WriteAt), 0);
}

TEST_F(StateFileTest, EveryFailingCallIsAFatalErrorNamingTheOperationAndFile) {
    dir.Write("MI.DAT", RecordFile({Shop("ACME")}));
    struct Case { const char* what; IoCall call; const char* operation; };
    const Case cases[] = {
        {"open", IoCall::Open, "open"},    {"status", IoCall::Status, "open"},
        {"read", IoCall::ReadAt, "read"},  {"write", IoCall::WriteAt, "write"},
        {"sync", IoCall::Fsync, "sync"},   {"close", IoCall::Close, "close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PosixFileIo real;
        // Run once cleanly to find the call's number, then fail it.
        auto session = [](FileIo& fio) {
            StateFileChannel ch;
            OpenStateFile(fio, ch, "MI.DAT");
            JobShopRecord r = ReadRecord(fio, ch, 1);
            WriteRecord(fio, ch, 1, r);
            CloseStateFile(fio, ch);
        };
        FaultyFileIo probe(real);
        session(probe);
        long n = 0;
        for (std::size_t i = 0; i < probe.log().size() && n == 0; ++i)
            if (probe.log()[i].call == c.call) n = static_cast<long>(i) + 1;
        ASSERT_NE(n, 0);
        FaultyFileIo failing(real);
        failing.FailAt(n, ENOSPC);
        try {
            session(failing);
            FAIL() << "the failure was not reported";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.operation, c.operation);
            EXPECT_EQ(e.file, "MI.DAT");
            EXPECT_EQ(e.error, ENOSPC);
            EXPECT_EQ(e.Message(), std::string("vocatrek: cannot ") + c.operation + " MI.DAT: " + std::strerror(ENOSPC));
        }
        EXPECT_EQ(dir.Read("MI.DAT"), RecordFile({Shop("ACME")}));
    }
}

// Browsing opens a file it could change read-only when the work files of
// a change could not be made: the data directory (or a link target's)
// may not be written. Any other failure to find that out is one.
TEST_F(StateFileTest, BrowsingIsReadOnlyWhereTheWorkFilesCannotBeMade) {
    struct Case {
        int error;  // of the access check; 0: none
        bool readOnly;
        bool fails;
    };
    const Case cases[] = {{0, false, false}, {EACCES, true, false}, {EROFS, true, false},
                          {EPERM, true, false}, {EIO, false, true}};
    dir.Write("MI.DAT", RecordFile({Shop("ACME")}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        FaultyFileIo checked(posix);
        checked.onCall = [&](const testing::IoEvent& e) {
            if (c.error != 0 && e.call == IoCall::Access) checked.FailAt(checked.calls(), c.error);
        };
        StateFileChannel ch;
        if (c.fails) {
            EXPECT_THROW(OpenStateFile(checked, ch, "MI.DAT", StateFileAccess::Browse), FatalError);
            EXPECT_FALSE(ch.IsOpen());
            EXPECT_EQ(checked.Count(IoCall::Close), 1) << "the file was left open";
            continue;
        }
        OpenStateFile(checked, ch, "MI.DAT", StateFileAccess::Browse);
        EXPECT_EQ(ch.readOnly, c.readOnly);
        EXPECT_EQ(CountRecords(checked, ch), 1);
        if (c.readOnly) {
            EXPECT_THROW(WriteRecord(checked, ch, 1, Shop("NEW")), FatalError);
        }
        CloseStateFile(checked, ch);
        EXPECT_EQ(dir.Read("MI.DAT"), RecordFile({Shop("ACME")}));
    }
}

TEST_F(StateFileTest, ClosingAClosedChannelDoesNothing) {
    CloseStateFile(io, channel);
    EXPECT_EQ(io.calls(), 0);
}

}  // namespace
}  // namespace vocatrek
