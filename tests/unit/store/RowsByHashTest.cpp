// The store's hash table: every row of a hash is offered until one is
// taken, rows whose hashes share their upper half (one tag) are offered
// too and told apart by the caller, nothing is lost as the table grows,
// and a cleared or emptied table finds nothing; a find that inserts
// what it did not find is a find and an insert in one.

#include "store/search/RowsByHash.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace vocatrek {
namespace {

// The rows Find offers for a hash when none is taken.
std::set<std::uint32_t> Offered(const RowsByHash& table, std::uint64_t hash) {
    std::set<std::uint32_t> rows;
    EXPECT_FALSE(table.Find(hash, [&](std::uint32_t row) {
        rows.insert(row);
        return false;
    }));
    return rows;
}

TEST(RowsByHashTest, EveryRowOfAHashIsOfferedUntilOneIsTaken) {
    RowsByHash table;
    EXPECT_EQ(Offered(table, 42), std::set<std::uint32_t>{});
    const std::uint64_t a = 0x1234'5678'0000'0001, b = 0x9abc'def0'0000'0002;
    // Same upper 32 bits as a: one tag, so the caller tells them apart.
    const std::uint64_t sameTag = 0x1234'5678'ffff'ffff;
    table.Insert(a, 0);
    table.Insert(b, 1);
    table.Insert(a, 2);
    table.Insert(sameTag, 3);
    EXPECT_EQ(Offered(table, a), (std::set<std::uint32_t>{0, 2, 3}));
    EXPECT_EQ(Offered(table, b), (std::set<std::uint32_t>{1}));
    EXPECT_EQ(Offered(table, 0x0000'0001'0000'0000), std::set<std::uint32_t>{});

    int visits = 0;
    EXPECT_TRUE(table.Find(a, [&](std::uint32_t row) {
        ++visits;
        return row == 2;
    }));
    EXPECT_LE(visits, 3);
}

TEST(RowsByHashTest, RowsStayFoundAsTheTableGrowsAndNoneAfterAClear) {
    RowsByHash table;
    // Hashes that crowd into few slots: the upper halves differ only in
    // their high bits, so their low bits (where a slot stands) are alike.
    constexpr std::uint32_t kRows = 5000;
    auto hashOf = [](std::uint32_t row) { return (std::uint64_t{row} << 52) | (std::uint64_t{row % 7} << 32) | row; };
    for (std::uint32_t row = 0; row < kRows; ++row) table.Insert(hashOf(row), row);
    EXPECT_GE(table.MemoryBytes(), 2 * kRows * sizeof(std::uint64_t));
    for (std::uint32_t row = 0; row < kRows; ++row)
        ASSERT_TRUE(table.Find(hashOf(row), [&](std::uint32_t found) { return found == row; })) << row;
    table.Clear();
    EXPECT_EQ(table.MemoryBytes(), 0u);
    EXPECT_EQ(Offered(table, hashOf(7)), std::set<std::uint32_t>{});
}

// FindOrInsert beside Find then Insert on the same hashes, crowded into
// few slots, through growth and after the table is emptied (its room
// kept).
TEST(RowsByHashTest, AFindThatInsertsWhatItMissesIsAFindAndAnInsert) {
    RowsByHash table;
    // Keys by row; rows 1000 and up repeat the keys of the first thousand.
    auto keyOf = [](std::uint32_t row) { return std::uint64_t{row % 1000} * 0x9E37'79B9'0000'0000ULL | (row % 1000); };
    std::vector<std::uint64_t> keys;
    for (int pass = 0; pass < 2; ++pass) {
        keys.clear();
        for (std::uint32_t row = 0; row < 3000; ++row) {
            const std::uint64_t key = keyOf(row);
            table.Prefetch(key);
            const bool found = table.FindOrInsert(key, static_cast<std::uint32_t>(keys.size()),
                                                  [&](std::uint32_t seen) { return keys[seen] == key; });
            EXPECT_EQ(found, row >= 1000) << "row " << row << ", pass " << pass;
            if (!found) keys.push_back(key);
        }
        EXPECT_EQ(keys.size(), 1000u);
        for (std::uint32_t row = 0; row < 1000; ++row)
            EXPECT_EQ(Offered(table, keyOf(row)), std::set<std::uint32_t>{row}) << row;
        const std::size_t room = table.MemoryBytes();
        table.Empty();
        EXPECT_EQ(table.MemoryBytes(), room);
        EXPECT_EQ(Offered(table, keyOf(5)), std::set<std::uint32_t>{});
    }
}

}  // namespace
}  // namespace vocatrek
