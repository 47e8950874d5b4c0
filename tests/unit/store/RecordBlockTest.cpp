// Blocks of records in memory the system's copy is fast to, and every
// block reader of the store reading into one.

#include "store/records/RecordBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "store/records/StateFile.h"
#include "store/search/EveryStateFile.h"
#include "store/search/FindShops.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/ReadPlaces.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek {
namespace {

using testing::ReadPlacesFileIo;
using testing::RecordFile;
using testing::Shop;

bool OnAPage(const void* memory) { return reinterpret_cast<std::uintptr_t>(memory) % kPageAlignment == 0; }

TEST(RecordBlockTest, ABlockStartsOnAPageAndHoldsItsRecordsOneAfterTheOther) {
    for (const std::size_t records : {std::size_t{1}, std::size_t{3}, kSearchBlockRecords, std::size_t{4096}}) {
        RecordBlock block(records);
        ASSERT_EQ(block.size(), records);
        EXPECT_TRUE(OnAPage(block.data())) << records << " records";
        // Every byte is the block's (the sanitizer build sees a write past
        // it), and a record is its 186 bytes.
        for (std::size_t r = 0; r < records; ++r) block[r].fill(static_cast<char>('A' + r % 26));
        EXPECT_EQ(reinterpret_cast<const char*>(&block[records - 1]) - reinterpret_cast<const char*>(block.data()),
                  static_cast<std::ptrdiff_t>((records - 1) * kRecordBytes));
        const std::span<const RecordBytes> all = block;
        EXPECT_EQ(all.size(), records);
    }
    const RecordBlock none;
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.data(), nullptr);
}

TEST(RecordBlockTest, AMovedBlockTakesItsMemoryWithIt) {
    RecordBlock block(8);
    block[7].fill('Z');
    const RecordBytes* memory = block.data();
    RecordBlock taken = std::move(block);
    EXPECT_EQ(taken.data(), memory);
    EXPECT_EQ(taken.size(), 8U);
    EXPECT_EQ(taken[7][0], 'Z');
}

// Files of more than one block, so that every reader reads several.
class BlockReadersTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<JobShopRecord> shops;
        for (int k = 1; k <= 5000; ++k) shops.push_back(Shop((k % 997 == 0 ? "ACME " : "SHOP ") + std::to_string(k)));
        dir.Write("AL.DAT", RecordFile(shops));
        dir.Write("AK.DAT", RecordFile({shops.begin(), shops.begin() + 400}));
    }

    // What was read, and which block reads went to memory off a 64-byte
    // boundary (none should).
    void ExpectAligned(const char* reader) {
        std::size_t blocks = 0;
        for (const testing::ReadPlace& place : io.places()) blocks += place.bytes > kRecordBytes ? 1 : 0;
        EXPECT_GT(blocks, 1U) << reader;
        EXPECT_EQ(io.Unaligned(64, kRecordBytes), std::vector<std::string>{}) << reader;
    }

    testing::TempDirectory dir;
    PosixFileIo posix;
    ReadPlacesFileIo io{posix};
};

TEST_F(BlockReadersTest, EveryStateFileIsReadIntoAlignedBlocks) {
    std::size_t records = 0;
    ReadEveryStateFile(io, [&](int, std::int32_t, std::span<const RecordBytes> block) {
        records += block.size();
        return true;
    });
    EXPECT_EQ(records, 5400U);
    ExpectAligned("ReadEveryStateFile");
}

TEST_F(BlockReadersTest, TheSearchesAndTheWalkOfOneFileReadIntoAlignedBlocks) {
    EXPECT_EQ(FindShopsInAllStates(io, "acme").shops.size(), 5U);
    ExpectAligned("FindShopsInAllStates");

    StateFileChannel channel;
    OpenStateFile(io, channel, "AL.DAT");
    EXPECT_EQ(FindShopInStateFile(io, channel, 5000, 1, "ACME", FindDirection::Next), 997);
    EXPECT_EQ(FindShopInStateFile(io, channel, 5000, 1, "ACME", FindDirection::Previous), 4985);
    std::int64_t walked = 0;
    ForEachRecord(io, channel, [&](std::int16_t, const RecordBytes&) { return ++walked > 0; });
    EXPECT_EQ(walked, 5000);
    const RecordBytes last = PackRecord(Shop("SHOP 5000"));
    EXPECT_EQ(FindRecordBytes(io, channel, last), std::optional<std::int16_t>(5000));
    CloseStateFile(io, channel);
    ExpectAligned("the channel's searches and walks");
}

}  // namespace
}  // namespace vocatrek
