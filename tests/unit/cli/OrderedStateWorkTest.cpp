// The ordered walk of the state files: whatever the threads and the size
// of the blocks, what is written, what is named on err and every call of
// the I/O seam are what one thread walking the files gives; a block done
// before the one ahead of it waits its turn; a failure of a worker's block
// comes out where that block's bytes would have, after all before it.

#include "cli/reading/OrderedStateWork.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <future>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "platform/FatalError.h"
#include "store/records/StateTable.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/ReadPlaces.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek::cli {
namespace {

using testing::FaultyFileIo;
using testing::IoEvent;
using testing::RecordFile;
using testing::SampleRecord;
using testing::TempDirectory;

// Rows of kStateTable.
constexpr int kAlabama = 0, kAlaska = 1, kArizona = 2, kArkansas = 3, kCalifornia = 4, kColorado = 5;

std::string FileOf(int records, const std::string& prefix) {
    std::vector<JobShopRecord> shops;
    for (int k = 1; k <= records; ++k) shops.push_back(SampleRecord(prefix + " " + std::to_string(k)));
    return RecordFile(shops);
}

std::string FileName(int row) { return std::string(kStateTable[static_cast<std::size_t>(row)].file); }

// Alabama's 10 shops, no Alaska, Arizona's 37 and a cut-off piece, a
// folder under Arkansas's name (passed over), California empty,
// Colorado's 100.
void MakeStates(const TempDirectory& dir) {
    dir.Write(FileName(kAlabama), FileOf(10, "AL"));
    dir.Write(FileName(kArizona), FileOf(37, "AZ") + std::string(50, 'x'));
    ASSERT_EQ(::mkdir(FileName(kArkansas).c_str(), 0700), 0);
    dir.Write(FileName(kCalifornia), "");
    dir.Write(FileName(kColorado), FileOf(100, "CO"));
}

const std::vector<int> kRows = {kAlabama, kAlaska, kArizona, kArkansas, kCalifornia, kColorado};

// A block's bytes: its place, then each record's Name.
char* Describe(const StateBlock& block, char* out) {
    std::string text = "[" + std::to_string(block.stateRow) + " " + std::to_string(block.first) + "]";
    for (const RecordBytes& record : block.records) text += std::string(record.data(), 8) + ";";
    for (const char c : text) *out++ = c;
    return out;
}
constexpr std::size_t kDescribedBytesPerRecord = 64;

struct Walked {
    std::string written, err;
    bool passedOver = false;
    std::vector<IoEvent> calls;
};

bool SameCalls(const std::vector<IoEvent>& a, const std::vector<IoEvent>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k].call != b[k].call || a[k].path != b[k].path || a[k].to != b[k].to) return false;
    return true;
}

// One thread walking the files, a block of blockRecords at a time.
Walked PlainWalk(std::size_t blockRecords, long failAt = 0) {
    PosixFileIo posix;
    FaultyFileIo io(posix);
    io.FailAt(failAt);
    std::ostringstream err;
    StateFileReader reader(io, err);
    std::vector<RecordBytes> block(blockRecords);
    std::vector<char> bytes(blockRecords * kDescribedBytesPerRecord);
    Walked walked;
    for (const int row : kRows)
        reader.Walk(
            FileName(row), [&] { return std::span<RecordBytes>(block); },
            [&](std::int32_t first, std::span<const RecordBytes> records) {
                char* end = Describe({.stateRow = row, .first = first, .records = records}, bytes.data());
                walked.written.append(bytes.data(), static_cast<std::size_t>(end - bytes.data()));
            });
    walked.err = err.str();
    walked.passedOver = reader.passedOver();
    walked.calls = io.log();
    return walked;
}

Walked OrderedWalk(const StateWorkShape& shape, long failAt = 0) {
    PosixFileIo posix;
    FaultyFileIo io(posix);
    io.FailAt(failAt);
    std::ostringstream err;
    StateFileReader reader(io, err);
    Walked walked;
    const StateWork work{.bytesPerRecord = kDescribedBytesPerRecord,
                         .format = Describe,
                         .emit = [&](const StateBlock&, std::string_view bytes) { walked.written += bytes; }};
    WalkStatesInOrder(reader, kRows, work, shape);
    walked.err = err.str();
    walked.passedOver = reader.passedOver();
    walked.calls = io.log();
    return walked;
}

const StateWorkShape kShapes[] = {
    {.workers = 0, .blockRecords = 1024}, {.workers = 0, .blockRecords = 3}, {.workers = 1, .blockRecords = 1},
    {.workers = 1, .blockRecords = 7},    {.workers = 3, .blockRecords = 2}, {.workers = 3, .blockRecords = 1024},
    {.workers = 8, .blockRecords = 5},
};

TEST(OrderedStateWorkTest, EveryShapeWritesNamesAndCallsWhatOneThreadDoes) {
    TempDirectory dir;
    MakeStates(dir);
    for (const StateWorkShape& shape : kShapes) {
        const std::string where =
            std::to_string(shape.workers) + " workers, blocks of " + std::to_string(shape.blockRecords);
        const Walked plain = PlainWalk(shape.blockRecords);
        ASSERT_NE(plain.written.find("CO 100"), std::string::npos) << where;
        ASSERT_TRUE(plain.passedOver) << where;
        const Walked ordered = OrderedWalk(shape);
        EXPECT_EQ(ordered.written, plain.written) << where;
        EXPECT_EQ(ordered.err, plain.err) << where;
        EXPECT_EQ(ordered.passedOver, plain.passedOver) << where;
        EXPECT_TRUE(SameCalls(ordered.calls, plain.calls)) << where;
    }
}

// Every block, of the ring and of a plain walk, goes to memory on a
// 64-byte boundary, where the system's copy is fast.
TEST(OrderedStateWorkTest, EveryBlockIsReadIntoAlignedMemory) {
    TempDirectory dir;
    MakeStates(dir);
    PosixFileIo posix;
    for (const StateWorkShape& shape : kShapes) {
        testing::ReadPlacesFileIo io(posix);
        std::ostringstream err;
        StateFileReader reader(io, err);
        const StateWork work{.bytesPerRecord = kDescribedBytesPerRecord,
                             .format = Describe,
                             .emit = [](const StateBlock&, std::string_view) {}};
        WalkStatesInOrder(reader, kRows, work, shape);
        EXPECT_GE(io.places().size(), 3U);  // Alabama, Arizona, Colorado
        EXPECT_EQ(io.Unaligned(64, kRecordBytes), std::vector<std::string>{})
            << shape.workers << " workers, blocks of " << shape.blockRecords;
    }
    testing::ReadPlacesFileIo io(posix);
    std::ostringstream err;
    StateFileReader reader(io, err);
    std::size_t records = 0;
    reader.Walk(FileName(kColorado), [&](std::int32_t, std::span<const RecordBytes> block) { records += block.size(); });
    EXPECT_EQ(records, 100U);
    EXPECT_EQ(io.Unaligned(64, kRecordBytes), std::vector<std::string>{});
}

TEST(OrderedStateWorkTest, AFileFailingPartWayIsNamedInItsTurnAndWhatWasReadOfItIsWritten) {
    TempDirectory dir;
    MakeStates(dir);
    const StateWorkShape shape{.workers = 3, .blockRecords = 8};
    const Walked clean = PlainWalk(shape.blockRecords);
    // Colorado's third read: 16 of its shops were read before it.
    long failAt = 0;
    int coloradoReads = 0;
    for (std::size_t k = 0; k < clean.calls.size(); ++k)
        if (clean.calls[k].call == testing::IoCall::ReadAt && clean.calls[k].path == FileName(kColorado) &&
            ++coloradoReads == 3)
            failAt = static_cast<long>(k) + 1;
    ASSERT_GT(failAt, 0);
    const Walked plain = PlainWalk(shape.blockRecords, failAt);
    ASSERT_NE(plain.err.find("CO.DAT"), std::string::npos) << plain.err;
    ASSERT_NE(plain.written.find("[5 9]"), std::string::npos);
    ASSERT_EQ(plain.written.find("[5 17]"), std::string::npos);
    const Walked ordered = OrderedWalk(shape, failAt);
    EXPECT_EQ(ordered.written, plain.written);
    EXPECT_EQ(ordered.err, plain.err);
    EXPECT_TRUE(ordered.passedOver);
}

TEST(OrderedStateWorkTest, ABlockDoneBeforeTheOneAheadOfItWaitsItsTurn) {
    TempDirectory dir;
    dir.Write(FileName(kAlabama), FileOf(2, "AL"));
    for (const unsigned workers : {1U, 3U}) {
        // The first block is held until the second has been formatted.
        std::promise<void> secondDone;
        std::shared_future<void> second = secondDone.get_future().share();
        PosixFileIo posix;
        std::ostringstream err;
        StateFileReader reader(posix, err);
        std::vector<std::int32_t> written;
        const StateWork work{.bytesPerRecord = 8,
                             .format =
                                 [&](const StateBlock& block, char* out) {
                                     if (block.first == 1) second.wait();
                                     if (block.first == 2) secondDone.set_value();
                                     return out;
                                 },
                             .emit = [&](const StateBlock& block, std::string_view) { written.push_back(block.first); }};
        const std::vector<int> rows = {kAlabama};
        WalkStatesInOrder(reader, rows, work, {.workers = workers, .blockRecords = 1});
        EXPECT_EQ(written, (std::vector<std::int32_t>{1, 2})) << workers << " workers";
    }
}

TEST(OrderedStateWorkTest, AWorkersFailureComesOutInItsBlocksTurn) {
    TempDirectory dir;
    dir.Write(FileName(kAlabama), FileOf(40, "AL"));
    const std::vector<int> rows = {kAlabama};
    struct Case {
        StateWorkShape shape;
        bool inEmit;  // the write of the block fails, not its making
    };
    const Case cases[] = {{{.workers = 0, .blockRecords = 4}, false}, {{.workers = 1, .blockRecords = 4}, false},
                          {{.workers = 3, .blockRecords = 4}, false}, {{.workers = 3, .blockRecords = 1}, false},
                          {{.workers = 0, .blockRecords = 4}, true},  {{.workers = 3, .blockRecords = 4}, true}};
    for (const Case& c : cases) {
        const std::string where = std::to_string(c.shape.workers) + " workers, blocks of " +
                                  std::to_string(c.shape.blockRecords) + (c.inEmit ? ", in the write" : "");
        PosixFileIo posix;
        std::ostringstream err;
        StateFileReader reader(posix, err);
        const std::int32_t failing = 5 * static_cast<std::int32_t>(c.shape.blockRecords) + 1;
        std::vector<std::int32_t> written;
        const StateWork work{
            .bytesPerRecord = 8,
            .format =
                [&](const StateBlock& block, char* out) {
                    if (!c.inEmit && block.first == failing) throw std::bad_alloc();
                    return out;
                },
            .emit =
                [&](const StateBlock& block, std::string_view) {
                    if (c.inEmit && block.first == failing) throw FatalError{"write", "standard output", 28, {}};
                    written.push_back(block.first);
                }};
        std::vector<std::int32_t> before;
        for (std::int32_t first = 1; first < failing; first += static_cast<std::int32_t>(c.shape.blockRecords))
            before.push_back(first);
        if (c.inEmit)
            EXPECT_THROW(WalkStatesInOrder(reader, rows, work, c.shape), FatalError) << where;
        else
            EXPECT_THROW(WalkStatesInOrder(reader, rows, work, c.shape), std::bad_alloc) << where;
        EXPECT_EQ(written, before) << where;
        EXPECT_EQ(err.str(), "") << where;
    }
}

}  // namespace
}  // namespace vocatrek::cli
