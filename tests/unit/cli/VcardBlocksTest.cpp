// The cards of the ordered walk: whatever the threads and the blocks,
// every card and every Id is what one shop at a time gives, twins of one
// Name and Zip in one block, across blocks and across states. Also run
// under ThreadSanitizer (ThreadsTsanTest).

#include "cli/vcard/VcardBlocks.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "store/records/StateTable.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek::cli {
namespace {

using testing::Shop;

// Alabama, Alaska and Arizona: shops of forty names and three Zips, a
// ninth of them marked deleted.
std::vector<std::vector<JobShopRecord>> Twins() {
    std::mt19937 random(34);
    std::vector<std::vector<JobShopRecord>> states(3);
    for (std::vector<JobShopRecord>& shops : states)
        for (int k = 0; k < 700; ++k) {
            JobShopRecord shop = Shop("SHOP " + std::to_string(random() % 40), k % 9 == 0 ? "Y" : "N");
            shop[Field::Zip] = std::to_string(10000 + random() % 3);
            shops.push_back(shop);
        }
    return states;
}

std::string OneShopAtATime(const std::vector<std::vector<JobShopRecord>>& states, bool includeDeleted) {
    std::string cards;
    ShopIds ids;
    for (std::size_t row = 0; row < states.size(); ++row) {
        const std::string code(kStateTable[row].code());
        for (const JobShopRecord& shop : states[row]) {
            const RecordBytes record = PackRecord(shop);
            if (includeDeleted || !MarkedDeleted(record)) AppendVcard(cards, code, record, ids.Assign(code, record));
        }
    }
    return cards;
}

TEST(VcardBlocksTest, EveryShapeWritesTheCardsAndIdsOfOneShopAtATime) {
    testing::TempDirectory dir;
    const std::vector<std::vector<JobShopRecord>> states = Twins();
    for (std::size_t row = 0; row < states.size(); ++row)
        dir.Write(std::string(kStateTable[row].file), testing::RecordFile(states[row]));
    const std::vector<int> rows = {0, 1, 2};
    const StateWorkShape shapes[] = {{.workers = 0, .blockRecords = 1024}, {.workers = 1, .blockRecords = 1},
                                     {.workers = 3, .blockRecords = 7},    {.workers = 3, .blockRecords = 64},
                                     {.workers = 8, .blockRecords = 5}};
    for (const bool includeDeleted : {false, true}) {
        const std::string expected = OneShopAtATime(states, includeDeleted);
        for (const StateWorkShape& shape : shapes) {
            PosixFileIo io;
            std::ostringstream out, err;
            StateFileReader reader(io, err);
            OutputBuffer buffer(out);
            ShopIds ids;
            const StateWork cards{
                .bytesPerRecord = VcardBlockBytesPerRecord(),
                .format = [&](const StateBlock& block,
                              char* at) { return WriteVcardBlock(block, includeDeleted, at); },
                .emit = [&](const StateBlock& block, std::string_view bytes) {
                    EmitVcardBlock(block, bytes, ids, buffer);
                }};
            WalkStatesInOrder(reader, rows, cards, shape);
            buffer.Flush();
            EXPECT_TRUE(out.str() == expected) << shape.workers << " workers, blocks of " << shape.blockRecords
                                               << (includeDeleted ? ", deleted shops too" : "");
            EXPECT_EQ(err.str(), "");
        }
    }
}

}  // namespace
}  // namespace vocatrek::cli
