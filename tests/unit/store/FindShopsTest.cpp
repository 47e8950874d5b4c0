#include "store/search/FindShops.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

#include "text/Cp437.h"
#include "platform/FatalError.h"
#include "store/records/StateTable.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/StateFileFixture.h"

namespace vocatrek {
namespace {

using testing::IoCall;
using testing::RecordFile;
using testing::Shop;

class FindShopsTest : public testing::StateFileFixture {
protected:
    std::string NameOf(const FoundShop& shop) const {
        std::string name = UnpackRecord(shop.bytes)[Field::Name];
        return name.erase(name.find_last_not_of(' ') + 1);
    }
};

// Records 1..5 of one state file; 4 is marked deleted.
std::vector<JobShopRecord> FiveShops() {
    return {Shop("ACME DESIGN"), Shop("BRAVO CAD"), Shop("ACME TOOLING"),
            Shop("ACME GONE", "Y"), Shop(std::string("MÜLLER DRAFTING"_cp))};
}

TEST_F(FindShopsTest, NextAndPreviousGoRoundTheFileAndSkipDeletedShops) {
    dir.Write("AL.DAT", RecordFile(FiveShops()));
    OpenStateFile(io, channel, "AL.DAT");
    struct Case {
        std::int16_t from;
        const char* text;
        FindDirection direction;
        std::int16_t expected;
    } cases[] = {
        {1, "acme", FindDirection::Next, 3},       // the next one after the current
        {3, "acme", FindDirection::Next, 1},       // round past the end; 4 is deleted
        {1, "acme", FindDirection::Previous, 3},   // round past the start
        {3, "acme", FindDirection::Previous, 1},
        {2, "bravo", FindDirection::Next, 2},      // only the current one: found last
        {1, "gone", FindDirection::Next, 0},       // held only by a deleted shop
        {1, "nowhere", FindDirection::Previous, 0},
        {1, "muller", FindDirection::Next, 5},     // accents fold
        {5, "Müller", FindDirection::Previous, 5},
        {9, "bravo", FindDirection::Next, 2},      // a current number past the end
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindShopInStateFile(io, channel, 5, c.from, Utf8ToCp437(c.text), c.direction),
                  c.expected)
            << c.text << " from " << c.from
            << (c.direction == FindDirection::Next ? " next" : " previous");
}

// A file of several blocks: every start and both directions find what a
// walk of one record at a time finds, matches on both sides of the
// blocks' edges included, and one pass is a read a block.
TEST_F(FindShopsTest, TheFileIsSearchedABlockAtATimeAsOneRecordAtATimeWould) {
    constexpr int kCount = 2 * static_cast<int>(kSearchBlockRecords) + 40;
    const std::vector<int> holding = {1, 352, 353, 704, 705, 744};  // hold "acme"; 353 is deleted
    std::vector<JobShopRecord> shops;
    for (int n = 1; n <= kCount; ++n) {
        const bool acme = std::find(holding.begin(), holding.end(), n) != holding.end();
        shops.push_back(Shop((acme ? "ACME " : "SHOP ") + std::to_string(n), n == 353 ? "Y" : "N"));
    }
    dir.Write("AL.DAT", RecordFile(shops));
    OpenStateFile(io, channel, "AL.DAT");
    auto walked = [&](int from, FindDirection direction) {
        for (int k = 1; k <= kCount; ++k) {
            const int n = direction == FindDirection::Next ? (from - 1 + k) % kCount + 1
                                                           : ((from - 1 - k) % kCount + kCount) % kCount + 1;
            if (n != 353 && std::find(holding.begin(), holding.end(), n) != holding.end()) return n;
        }
        return 0;
    };
    for (const FindDirection direction : {FindDirection::Next, FindDirection::Previous})
        for (int from = 1; from <= kCount; ++from)
            ASSERT_EQ(FindShopInStateFile(io, channel, kCount, static_cast<std::int16_t>(from), "acme", direction),
                      walked(from, direction))
                << "from " << from << (direction == FindDirection::Next ? " next" : " previous");

    const long before = io.Count(IoCall::ReadAt, "AL.DAT");
    EXPECT_EQ(FindShopInStateFile(io, channel, kCount, 1, "nowhere", FindDirection::Next), 0);
    EXPECT_EQ(io.Count(IoCall::ReadAt, "AL.DAT") - before, 4) << "two blocks, a part, and record 1 at the end";

    // A count larger than the file (another copy shortened it): the
    // missing records hold nothing.
    EXPECT_EQ(FindShopInStateFile(io, channel, kCount + 500, 744, "acme", FindDirection::Next), 1);
    EXPECT_EQ(FindShopInStateFile(io, channel, kCount + 500, 1, "acme", FindDirection::Previous), 744);
}

TEST_F(FindShopsTest, AnEmptyFileHoldsNothing) {
    OpenStateFile(io, channel, "AL.DAT");
    EXPECT_EQ(FindShopInStateFile(io, channel, 0, 1, "", FindDirection::Next), 0);
    EXPECT_EQ(io.Count(IoCall::ReadAt), 0);
}

TEST_F(FindShopsTest, EveryStateIsSearchedInListOrderWithoutCreatingOrChangingFiles) {
    dir.Write("WY.DAT", RecordFile({Shop("ACME WEST")}));
    dir.Write("AL.DAT", RecordFile(FiveShops()));
    dir.Write("MA.DAT", RecordFile({Shop("NOTHING HERE"), Shop("ACME EAST")}));
    const FoundShops found = FindShopsInAllStates(io, "acme");
    ASSERT_EQ(found.shops.size(), 4u);
    EXPECT_FALSE(found.more);
    struct Expected { std::string_view code; std::int16_t record; std::string name; };
    const Expected expected[] = {
        {"AL", 1, "ACME DESIGN"}, {"AL", 3, "ACME TOOLING"}, {"MA", 2, "ACME EAST"},
        {"WY", 1, "ACME WEST"}};
    for (std::size_t i = 0; i < found.shops.size(); ++i) {
        const FoundShop& shop = found.shops[i];
        EXPECT_EQ(kStateTable[static_cast<std::size_t>(shop.stateRow)].code(), expected[i].code) << i;
        EXPECT_EQ(shop.record, expected[i].record) << i;
        EXPECT_EQ(NameOf(shop), expected[i].name) << i;
    }
    EXPECT_FALSE(dir.Exists("CA.DAT")) << "a missing state file is not created";
    for (IoCall change : {IoCall::WriteAt, IoCall::Rename, IoCall::Unlink, IoCall::ChangeMode,
                          IoCall::ChangeOwner, IoCall::Map})
        EXPECT_EQ(io.Count(change), 0) << "a search changes nothing";
    EXPECT_EQ(io.Count(IoCall::Close), 3) << "every file opened is closed";
}

TEST_F(FindShopsTest, TheLimitKeepsTheFirstMatchesAndSaysThereAreMore) {
    dir.Write("AK.DAT", RecordFile({Shop("ACME 1"), Shop("ACME 2")}));
    dir.Write("AL.DAT", RecordFile({Shop("ACME 3")}));
    struct Case { std::size_t limit; std::size_t kept; bool more; } cases[] = {
        {2, 2, true}, {3, 3, false}, {255, 3, false}};
    for (const Case& c : cases) {
        const FoundShops found = FindShopsInAllStates(io, "ACME", c.limit);
        EXPECT_EQ(found.shops.size(), c.kept) << "limit " << c.limit;
        EXPECT_EQ(found.more, c.more) << "limit " << c.limit;
    }
    // AK.DAT and AL.DAT in each of the three: one stopped at the limit
    // closes its file too.
    EXPECT_EQ(io.Count(IoCall::Close), 6);
}

TEST_F(FindShopsTest, NoMatchAnywhereIsAnEmptyList) {
    dir.Write("AL.DAT", RecordFile(FiveShops()));
    const FoundShops found = FindShopsInAllStates(io, "gone");
    EXPECT_TRUE(found.shops.empty());
    EXPECT_FALSE(found.more);
}

TEST_F(FindShopsTest, SomethingOtherThanAFileUnderAStateNameIsPassedOverWithoutBlocking) {
    dir.Write("MA.DAT", RecordFile({Shop("ACME EAST")}));
    // A FIFO would hold a plain open for reading until a writer came.
    ASSERT_EQ(mkfifo("AK.DAT", 0644), 0);
    ASSERT_EQ(mkdir("AZ.DAT", 0755), 0);
    const FoundShops found = FindShopsInAllStates(io, "ACME");
    ASSERT_EQ(found.shops.size(), 1u);
    EXPECT_EQ(NameOf(found.shops[0]), "ACME EAST");
    EXPECT_EQ(io.Count(IoCall::ReadAt, "AK.DAT") + io.Count(IoCall::ReadAt, "AZ.DAT"), 0);
    EXPECT_EQ(io.Count(IoCall::Close), 3) << "each opened thing closed again";
}

TEST_F(FindShopsTest, AFoundShopIsLocatedAgainAfterItsFileChanged) {
    const std::vector<JobShopRecord> before = {Shop("ALPHA"), Shop("ACME"), Shop("BRAVO")};
    dir.Write("MA.DAT", RecordFile(before));
    const FoundShops found = FindShopsInAllStates(io, "ACME");
    ASSERT_EQ(found.shops.size(), 1u);
    ASSERT_EQ(found.shops[0].record, 2);
    struct Case {
        const char* name;
        std::vector<JobShopRecord> now;  // empty: the file is gone
        std::int16_t expected;
    } cases[] = {
        {"unchanged", before, 2},
        {"moved by a re-sort", {Shop("AARDVARK"), Shop("ALPHA"), Shop("BRAVO"), Shop("ACME")}, 4},
        {"moved back by a deletion", {Shop("ACME"), Shop("BRAVO")}, 1},
        {"changed: the number as found", {Shop("ALPHA"), Shop("ACME WORKS"), Shop("BRAVO")}, 2},
        {"the file gone", {}, 2},
    };
    for (const Case& c : cases) {
        if (c.now.empty())
            std::remove("MA.DAT");
        else
            dir.Write("MA.DAT", RecordFile(c.now));
        EXPECT_EQ(LocateFoundShop(io, found.shops[0]), c.expected) << c.name;
    }
    EXPECT_FALSE(dir.Exists("MA.DAT")) << "locating creates no file";
}

// One bad file stops nothing else: a file that cannot be opened or read
// is named as passed over, closed, and the others are searched.
TEST_F(FindShopsTest, AFailingOpenOrReadPassesTheFileOverClosesItAndSearchesTheOthers) {
    dir.Write("AK.DAT", RecordFile({Shop("ACME")}));
    dir.Write("TX.DAT", RecordFile({Shop("ACME TEXAS")}));
    ASSERT_EQ(::mkfifo("CA.DAT", 0644), 0);
    struct Case { IoCall call; const char* operation; } cases[] = {
        {IoCall::Open, "open"}, {IoCall::ReadAt, "read"}};
    for (const Case& c : cases) {
        PosixFileIo real;
        testing::FaultyFileIo failing(real);
        failing.onCall = [&](const testing::IoEvent& e) {
            if (e.call == c.call && e.path == "AK.DAT") failing.FailAt(failing.calls(), EACCES);
        };
        const FoundShops found = FindShopsInAllStates(failing, "ACME");
        ASSERT_EQ(found.shops.size(), 1u) << c.operation;
        EXPECT_EQ(kStateTable[static_cast<std::size_t>(found.shops[0].stateRow)].code(), "TX") << c.operation;
        std::vector<std::string> passed;
        for (const int row : found.passedOver) passed.emplace_back(kStateTable[static_cast<std::size_t>(row)].code());
        EXPECT_EQ(passed, (std::vector<std::string>{"AK", "CA"})) << c.operation;
        // TX.DAT and, once opened, AK.DAT; the FIFO was closed at once.
        EXPECT_EQ(failing.Count(IoCall::Close), c.call == IoCall::Open ? 2 : 3) << c.operation;
    }
}

// The caller is asked before every block and can stop the search there:
// what was found is kept, the rest of the states are not read; what the
// caller throws is its own, not a file passed over.
TEST_F(FindShopsTest, TheCallerIsAskedBeforeEachBlockAndCanStopTheSearch) {
    const std::vector<JobShopRecord> many(5000, Shop("CAD SHOP"));  // two blocks
    dir.Write("AK.DAT", RecordFile({Shop("ACME")}));
    dir.Write("CA.DAT", RecordFile(many));
    dir.Write("TX.DAT", RecordFile({Shop("ACME TEXAS")}));
    std::vector<std::string> asked;
    auto code = [](int row) { return std::string(kStateTable[static_cast<std::size_t>(row)].code()); };
    const FoundShops all = FindShopsInAllStates(io, "ACME", kMaxFoundShops, [&](int row) {
        asked.push_back(code(row));
        return true;
    });
    EXPECT_EQ(asked, (std::vector<std::string>{"AK", "CA", "CA", "TX"}));
    EXPECT_FALSE(all.stopped);
    EXPECT_EQ(all.shops.size(), 2u);

    int blocks = 0;
    const FoundShops stopped = FindShopsInAllStates(io, "ACME", kMaxFoundShops, [&](int) { return ++blocks < 3; });
    EXPECT_TRUE(stopped.stopped);
    ASSERT_EQ(stopped.shops.size(), 1u) << "AK's shop, found before the stop";
    EXPECT_EQ(code(stopped.shops[0].stateRow), "AK");
    EXPECT_EQ(io.Count(IoCall::ReadAt, "TX.DAT"), 1) << "only by the first search";

    struct Gone {};
    EXPECT_THROW(FindShopsInAllStates(io, "ACME", kMaxFoundShops, [](int row) -> bool {
                     if (row == 4) throw Gone{};
                     return true;
                 }),
                 Gone);
    EXPECT_THROW(FindShopsInAllStates(io, "ACME", kMaxFoundShops, [](int row) -> bool {
                     if (row == 4) throw FatalError{"read", "the terminal", 0, "the terminal was closed"};
                     return true;
                 }),
                 FatalError)
        << "a failure of the caller's is not CA.DAT's";
}

}  // namespace
}  // namespace vocatrek
