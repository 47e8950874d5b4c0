// The set of UUIDs in bounded memory: read back in order, each once,
// whether it stayed in memory, went to a few runs or to so many that
// runs were merged into longer ones first; read again from the start; a
// temporary file that cannot be made named in one failure.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "cli/vdir/SortedUuids.h"
#include "platform/FatalError.h"
#include "tests/support/FaultyFileIo.h"

namespace vocatrek::cli {
namespace {

Uuid RandomUuid(std::mt19937& random) {
    Uuid uuid;
    for (auto& byte : uuid) byte = static_cast<std::uint8_t>(random() & 0xFF);
    return uuid;
}

std::vector<Uuid> ReadAll(SortedUuids& set) {
    std::vector<Uuid> all;
    SortedUuids::Reader reader = set.Read();
    for (Uuid uuid; reader.Next(uuid);) all.push_back(uuid);
    return all;
}

TEST(SortedUuidsTest, EveryUuidComesBackInOrderOnceHoweverManyRunsItTook) {
    struct Case {
        const char* what;
        std::size_t uuids, memory;
        std::size_t runsAtLeast;
    };
    const Case cases[] = {
        {"none", 0, 8, 0},
        {"in memory alone", 50, 64, 0},
        {"a few runs", 50, 8, 6},
        // 130 runs of 5: merged 64 at a time into longer runs first.
        {"more runs than are merged at once", 650, 5, SortedUuids::kMergedRuns + 1},
    };
    for (const Case& c : cases) {
        std::mt19937 random(7);
        PosixFileIo io;
        SortedUuids set(io, "the test's UUIDs", c.memory);
        std::set<Uuid> expected;
        std::vector<Uuid> pool;
        for (std::size_t k = 0; k < c.uuids; ++k) {
            // One in four again: each is given back once.
            const Uuid uuid = !pool.empty() && k % 4 == 3 ? pool[random() % pool.size()] : RandomUuid(random);
            pool.push_back(uuid);
            expected.insert(uuid);
            set.Add(uuid);
        }
        EXPECT_GE(set.runs(), c.runsAtLeast) << c.what;
        const std::vector<Uuid> want(expected.begin(), expected.end());
        EXPECT_EQ(ReadAll(set), want) << c.what;
        EXPECT_EQ(ReadAll(set), want) << c.what << ", read again";
    }
}

TEST(SortedUuidsTest, ATemporaryFileThatCannotBeMadeIsOneFailureNamingIt) {
    PosixFileIo posix;
    testing::FaultyFileIo io(posix);
    io.FailAt(1, ENOSPC);
    SortedUuids set(io, "the cards of cards", 2);
    std::mt19937 random(3);
    set.Add(RandomUuid(random));
    try {
        set.Add(RandomUuid(random));
        ADD_FAILURE() << "no failure";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.Message().rfind("vocatrek: cannot write the cards of cards in ", 0), 0u) << e.Message();
    }
}

}  // namespace
}  // namespace vocatrek::cli
