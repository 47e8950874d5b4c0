// Compaction of large state files: wall time and heap use, beside the
// system's sort on the same lines and a plain copy of the file (what
// merely moving the bytes costs).
//
// Heap use is counted by replacing the global allocation functions: the
// "heap_peak" counter is the most heap the compaction held at once above
// what was held before it started. It must not grow with the file: it is
// the sort's two buffers, as many whole lines as fit in kSortBlockBytes
// each, whatever the number of records.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <string>

#include "app/Sorting.h"
#include "store/CompactStateFile.h"
#include "store/SortLineFile.h"
#include "platform/HeadlessMachine.h"
#include "tools/DemoRecords.h"
#include "tui/Toolkit.h"

namespace {

std::atomic<long> liveBytes{0};
std::atomic<long> peakBytes{0};

}  // namespace

void* operator new(std::size_t n) {
    // The size is kept in front of the block so delete can count it.
    void* block = std::malloc(n + sizeof(std::max_align_t));
    if (block == nullptr) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = n;
    long live = liveBytes += static_cast<long>(n);
    long peak = peakBytes.load();
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
    }
    return static_cast<char*>(block) + sizeof(std::max_align_t);
}

// The blocks come from malloc above, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    void* block = static_cast<char*>(p) - sizeof(std::max_align_t);
    liveBytes -= static_cast<long>(*static_cast<std::size_t*>(block));
    std::free(block);
}

void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
#pragma GCC diagnostic pop

namespace {

using namespace vocatrek;

// A scratch directory the benchmarks work in (compaction works in the
// current directory).
struct Scratch {
    Scratch() {
        previous = std::filesystem::current_path();
        path = std::filesystem::temp_directory_path() /
               ("vocatrek-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        std::filesystem::current_path(path);
    }
    ~Scratch() {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(path);
    }
    std::filesystem::path path, previous;
};

// count invented shops in no order, about one in fifty marked deleted, as
// bytes of a state file; lines: the same records as sort-file lines.
std::string StateFileBytes(long count, bool lines) {
    const demo::StateSample sample{"TX", {"HOUSTON", "AUSTIN", "EL PASO"}, "770", "713"};
    std::mt19937 random(static_cast<unsigned>(count));
    std::string out;
    for (long i = 0; i < count; ++i) {
        JobShopRecord r = demo::InventShop(random, sample);
        if (demo::Draw(random, 50) == 0) r[Field::Status] = "Y";
        RecordBytes b = PackRecord(r);
        out.append(b.begin(), b.end());
        if (lines) out += "\r\n";
    }
    return out;
}

void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

void BM_CompactStateFile(benchmark::State& state) {
    Scratch scratch;
    const std::string original = StateFileBytes(state.range(0), false);
    HeadlessMachine machine;
    Toolkit tk(machine);
    PosixFileIo io;
    long heapPeak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        WriteFile("TX.DAT", original);
        const long before = liveBytes.load();
        peakBytes = before;
        state.ResumeTiming();
        CompactStateFile(tk, io, "TX.DAT");
        state.PauseTiming();
        heapPeak = std::max(heapPeak, peakBytes.load() - before);
        state.ResumeTiming();
    }
    state.counters["heap_peak"] = static_cast<double>(heapPeak);
    state.counters["records"] = static_cast<double>(state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<long>(original.size()));
}

// The real file system, with the data-file calls and bytes counted.
struct CountingFileIo : PosixFileIo {
    long reads = 0, writes = 0, bytesRead = 0, bytesWritten = 0;
    ssize_t ReadAt(int fd, void* buf, std::size_t n, off_t offset) override {
        ++reads;
        bytesRead += static_cast<long>(n);
        return PosixFileIo::ReadAt(fd, buf, n, offset);
    }
    ssize_t WriteAt(int fd, const void* buf, std::size_t n, off_t offset) override {
        ++writes;
        bytesWritten += static_cast<long>(n);
        return PosixFileIo::WriteAt(fd, buf, n, offset);
    }
};

// The sort step of the compaction alone, on the sort work file it gets:
// its system calls and the bytes they move.
void BM_SortLineFile(benchmark::State& state) {
    Scratch scratch;
    const std::string lines = StateFileBytes(state.range(0), true);
    HeadlessMachine machine;
    Toolkit tk(machine);
    CountingFileIo io;
    for (auto _ : state) {
        state.PauseTiming();
        WriteFile("LINES.SRT", lines);
        io = CountingFileIo{};
        state.ResumeTiming();
        SortLineFile(tk, io, "LINES.SRT", 1, kRecordBytes);
    }
    state.counters["reads"] = static_cast<double>(io.reads);
    state.counters["writes"] = static_cast<double>(io.writes);
    state.counters["MB_read"] = static_cast<double>(io.bytesRead) / 1e6;
    state.counters["MB_written"] = static_cast<double>(io.bytesWritten) / 1e6;
}

void BM_SystemSortOfTheSameLines(benchmark::State& state) {
    Scratch scratch;
    WriteFile("LINES.SRT", StateFileBytes(state.range(0), true));
    for (auto _ : state) {
        if (std::system("LC_ALL=C sort -o SORTED.SRT LINES.SRT") != 0)
            state.SkipWithError("sort failed");
    }
}

void BM_PlainCopyOfTheFile(benchmark::State& state) {
    Scratch scratch;
    WriteFile("TX.DAT", StateFileBytes(state.range(0), false));
    char buffer[65536];
    for (auto _ : state) {
        int in = ::open("TX.DAT", O_RDONLY);
        int out = ::open("COPY.DAT", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ssize_t n;
        while ((n = ::read(in, buffer, sizeof buffer)) > 0)
            benchmark::DoNotOptimize(::write(out, buffer, static_cast<std::size_t>(n)));
        ::fsync(out);
        ::close(in);
        ::close(out);
    }
}

BENCHMARK(BM_CompactStateFile)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(32767)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SortLineFile)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(32767)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SystemSortOfTheSameLines)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(32767)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PlainCopyOfTheFile)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(32767)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
