// The command line's CSV on a full state file (32767 shops): writing it as
// export does, and reading and checking it as import does. Both must stay
// well under a second, so a whole state can be moved in and out at once.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "cli/csv/CsvExport.h"
#include "cli/csv/CsvImport.h"
#include "store/history/ContactHistory.h"
#include "store/records/StateFile.h"
#include "tools/DemoRecords.h"

namespace {

using namespace vocatrek;

std::vector<RecordBytes> FullState() {
    std::mt19937 random(7);
    const demo::StateSample sample{"IL", {"SPRINGFIELD", "PEORIA", "CHICAGO"}, "217", "312"};
    std::vector<RecordBytes> records;
    for (int k = 0; k < kMaxRecords; ++k) records.push_back(PackRecord(demo::InventShop(random, sample)));
    return records;
}

std::string Exported(const std::vector<RecordBytes>& records) {
    std::string csv;
    cli::AppendCsvHeader(csv);
    for (const RecordBytes& record : records) cli::AppendCsvRow(csv, "IL", record, ShopIdOf("IL", record));
    return csv;
}

void ExportFullState(benchmark::State& state) {
    const std::vector<RecordBytes> records = FullState();
    for (auto _ : state) benchmark::DoNotOptimize(Exported(records));
    state.SetItemsProcessed(state.iterations() * kMaxRecords);
}
BENCHMARK(ExportFullState)->Unit(benchmark::kMillisecond);

// The rows alone, written where the export's threads write them: into a
// block's room, no string between.
void WriteFullStateRows(benchmark::State& state) {
    const std::vector<RecordBytes> records = FullState();
    std::vector<char> room(records.size() * cli::kMaxCsvRowBytes);
    std::vector<std::string> ids;
    for (const RecordBytes& record : records) ids.push_back(ShopIdOf("IL", record));
    for (auto _ : state) {
        char* at = room.data();
        for (std::size_t k = 0; k < records.size(); ++k) at = cli::WriteCsvRow(at, "IL", records[k], ids[k]);
        benchmark::DoNotOptimize(at);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMaxRecords);
}
BENCHMARK(WriteFullStateRows)->Unit(benchmark::kMillisecond);

void ReadFullStateCsv(benchmark::State& state) {
    const std::string csv = Exported(FullState());
    for (auto _ : state) {
        const cli::ImportPlan plan = cli::ReadImportCsv(csv, std::nullopt);
        if (!plan.problems.empty() || plan.rows.size() != static_cast<std::size_t>(kMaxRecords))
            state.SkipWithError("the exported state did not read back whole");
        benchmark::DoNotOptimize(plan);
    }
    state.SetItemsProcessed(state.iterations() * kMaxRecords);
    state.SetBytesProcessed(state.iterations() * static_cast<long>(csv.size()));
}
BENCHMARK(ReadFullStateCsv)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
