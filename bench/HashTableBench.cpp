// The one hash table of the store (store/search/RowsByHash.h) beside the
// standard containers that could stand in its place, on the two uses it
// has at the largest directory, 52 state files of 32,767 shops each:
// - the import's rows by their SameShopKey: each row looked for among the
//   rows of its state taken so far, and taken when it is not there
//   (against std::unordered_map from the key to the row);
// - the Ids handed out in a state: each UUID's last 64 bits looked for
//   and added (against std::unordered_set of them); and the whole of
//   ShopIds::Assign, UUID and text included, for the share the table has
//   of it.
// Besides the time, "bytes/row" is the memory each holds for a state's
// rows at its largest (the keys of the flat table's rows are the
// caller's, kept anyway; the map keeps a copy of each).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "store/records/ShopIds.h"
#include "store/records/StateFile.h"
#include "store/records/StateTable.h"
#include "store/search/RowsByHash.h"
#include "store/search/SameShop.h"
#include "tools/DemoRecords.h"

namespace {

using namespace vocatrek;

constexpr int kStates = 52;

// Bytes an allocator hands out, counted into a total its copies share.
template <typename T>
struct CountingAllocator {
    using value_type = T;
    std::size_t* live;
    std::size_t* peak;
    explicit CountingAllocator(std::size_t* l, std::size_t* p) : live(l), peak(p) {}
    template <typename U>
    CountingAllocator(const CountingAllocator<U>& other) : live(other.live), peak(other.peak) {}
    T* allocate(std::size_t n) {
        *live += n * sizeof(T);
        *peak = std::max(*peak, *live);
        return std::allocator<T>{}.allocate(n);
    }
    void deallocate(T* p, std::size_t n) {
        *live -= n * sizeof(T);
        std::allocator<T>{}.deallocate(p, n);
    }
    template <typename U>
    bool operator==(const CountingAllocator<U>& other) const { return live == other.live; }
};

// The shops of the 52 full state files, as the demo maker invents them.
const std::vector<std::vector<RecordBytes>>& Shops() {
    static const std::vector<std::vector<RecordBytes>> states = [] {
        std::vector<std::vector<RecordBytes>> all(kStates);
        std::mt19937 random(11);
        for (int s = 0; s < kStates; ++s) {
            const std::string code(kStateTable[static_cast<std::size_t>(s)].code());
            const demo::StateSample sample{code.c_str(), {"SPRINGFIELD", "PEORIA", "CHICAGO"}, "217", "312"};
            for (int k = 0; k < kMaxRecords; ++k) all[static_cast<std::size_t>(s)].push_back(PackRecord(demo::InventShop(random, sample)));
        }
        return all;
    }();
    return states;
}

// Their SameShopKeys, made once: what is timed is the table.
const std::vector<std::vector<std::string>>& Keys() {
    static const std::vector<std::vector<std::string>> keys = [] {
        std::vector<std::vector<std::string>> all;
        for (const auto& state : Shops()) {
            all.emplace_back();
            for (const RecordBytes& record : state) all.back().push_back(SameShopKey(record));
        }
        return all;
    }();
    return keys;
}

// 64 random bits for each shop, as the last 64 bits of a UUID are.
const std::vector<std::vector<std::uint64_t>>& Heads() {
    static const std::vector<std::vector<std::uint64_t>> heads = [] {
        std::vector<std::vector<std::uint64_t>> all(kStates);
        std::mt19937_64 random(13);
        for (auto& state : all)
            for (int k = 0; k < kMaxRecords; ++k) state.push_back(random());
        return all;
    }();
    return heads;
}

std::int64_t RowsOfAllStates() { return std::int64_t{kStates} * kMaxRecords; }

// What one state's run came to: the rows taken (or the Ids seen again)
// and the most memory its table held.
struct StateRun {
    std::size_t counted = 0;
    std::size_t bytes = 0;
};

// Every state's inputs through runState at each iteration; the rows, the
// memory a row at the largest and the last iteration's count reported.
template <typename Inputs, typename RunState>
void RunStates(benchmark::State& state, const Inputs& states, const char* countName, RunState runState) {
    std::size_t counted = 0, peak = 0;
    for (auto _ : state) {
        counted = 0;
        for (const auto& one : states) {
            const StateRun run = runState(one);
            counted += run.counted;
            peak = std::max(peak, run.bytes);
        }
        benchmark::DoNotOptimize(counted);
    }
    state.SetItemsProcessed(state.iterations() * RowsOfAllStates());
    state.counters["bytes/row"] = static_cast<double>(peak) / kMaxRecords;
    state.counters[countName] = static_cast<double>(counted);
}

void ImportRowsFlatTable(benchmark::State& state) {
    RunStates(state, Keys(), "taken", [](const std::vector<std::string>& keys) {
        RowsByHash byKey;
        std::vector<std::uint32_t> rows;  // the rows taken, as the import keeps them
        for (std::uint32_t k = 0; k < keys.size(); ++k) {
            const std::string& key = keys[k];
            const std::uint64_t hash = std::hash<std::string>{}(key);
            if (byKey.Find(hash, [&](std::uint32_t row) { return keys[rows[row]] == key; })) continue;
            byKey.Insert(hash, static_cast<std::uint32_t>(rows.size()));
            rows.push_back(k);
        }
        return StateRun{.counted = rows.size(), .bytes = byKey.MemoryBytes()};
    });
}
BENCHMARK(ImportRowsFlatTable)->Unit(benchmark::kMillisecond);

// The nodes and buckets; a key past 15 bytes holds a heap copy besides,
// not counted here.
template <bool kReserve>
void ImportRowsUnorderedMap(benchmark::State& state) {
    using Allocator = CountingAllocator<std::pair<const std::string, std::uint32_t>>;
    using Map = std::unordered_map<std::string, std::uint32_t, std::hash<std::string>, std::equal_to<>, Allocator>;
    std::size_t live = 0, peak = 0;
    RunStates(state, Keys(), "taken", [&](const std::vector<std::string>& keys) {
        Map byKey(0, std::hash<std::string>{}, std::equal_to<>{}, Allocator(&live, &peak));
        if (kReserve) byKey.reserve(keys.size());
        std::uint32_t rows = 0;
        for (const std::string& key : keys)
            if (byKey.try_emplace(key, rows).second) ++rows;
        return StateRun{.counted = rows, .bytes = peak};
    });
}
BENCHMARK(ImportRowsUnorderedMap<false>)->Name("ImportRowsUnorderedMap")->Unit(benchmark::kMillisecond);
BENCHMARK(ImportRowsUnorderedMap<true>)->Name("ImportRowsUnorderedMapReserved")->Unit(benchmark::kMillisecond);

// The slots and the 64 bits kept of each row.
void IdHeadsFlatTable(benchmark::State& state) {
    RunStates(state, Heads(), "seenAgain", [](const std::vector<std::uint64_t>& heads) {
        RowsByHash table;
        std::vector<std::uint64_t> given;
        std::size_t seen = 0;
        for (const std::uint64_t head : heads) {
            if (table.Find(head, [&](std::uint32_t row) { return given[row] == head; })) {
                ++seen;
                continue;
            }
            table.Insert(head, static_cast<std::uint32_t>(given.size()));
            given.push_back(head);
        }
        return StateRun{.counted = seen, .bytes = table.MemoryBytes() + given.capacity() * sizeof(std::uint64_t)};
    });
}
BENCHMARK(IdHeadsFlatTable)->Unit(benchmark::kMillisecond);

void IdHeadsUnorderedSet(benchmark::State& state) {
    using Allocator = CountingAllocator<std::uint64_t>;
    using Set = std::unordered_set<std::uint64_t, std::hash<std::uint64_t>, std::equal_to<>, Allocator>;
    std::size_t live = 0, peak = 0;
    RunStates(state, Heads(), "seenAgain", [&](const std::vector<std::uint64_t>& heads) {
        Set table(0, std::hash<std::uint64_t>{}, std::equal_to<>{}, Allocator(&live, &peak));
        std::size_t seen = 0;
        for (const std::uint64_t head : heads)
            if (!table.insert(head).second) ++seen;
        return StateRun{.counted = seen, .bytes = peak};
    });
}
BENCHMARK(IdHeadsUnorderedSet)->Unit(benchmark::kMillisecond);

// The whole of handing out the Ids of every shop: SHA-1, text and table.
void ShopIdsOfAllStates(benchmark::State& state) {
    const auto& shops = Shops();
    for (auto _ : state) {
        ShopIds ids;
        for (std::size_t s = 0; s < shops.size(); ++s) {
            const std::string_view code = kStateTable[s].code();
            for (const RecordBytes& record : shops[s]) benchmark::DoNotOptimize(ids.Assign(code, record));
        }
    }
    state.SetItemsProcessed(state.iterations() * RowsOfAllStates());
}
BENCHMARK(ShopIdsOfAllStates)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
