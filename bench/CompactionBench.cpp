// Compaction of large state files beside the system's sort of the same
// 188-byte lines (`sort` started directly from an argument vector with
// LC_ALL=C, its output fsynced, as compaction fsyncs its new file), and a
// plain copy of the file (what merely moving the bytes costs).
//
// BM_CompactionBesideSort times both in every iteration and reports the
// compaction's time, the sort's ("sort_ms") and their ratio (goal: at
// most 1 at 32,767 records; CompactionTable.cpp prints the table with
// the in-memory floor and memory), and the I/O calls compaction made
// through the seam ("io_calls": each one system call).
//
// Heap use is counted by replacing the global allocation functions: the
// "heap_peak" counter is the most heap the compaction held at once above
// what was held before it started. It grows with the file only by the
// sort's index (16 bytes a record): the linear passes use fixed blocks
// and the records are read from the mapped sort work file.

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

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>

#include "app/widgets/Sorting.h"
#include "store/changes/CompactStateFile.h"
#include "store/changes/SortLineFile.h"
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

// The real file system, with the data-file calls and bytes counted.
struct CountingFileIo : PosixFileIo {
    long calls = 0, reads = 0, writes = 0, bytesRead = 0, bytesWritten = 0;
    int Open(const std::string& path, int flags, mode_t mode) override {
        ++calls;
        return PosixFileIo::Open(path, flags, mode);
    }
    ssize_t ReadAt(int fd, void* buf, std::size_t n, off_t offset) override {
        ++calls, ++reads;
        bytesRead += static_cast<long>(n);
        return PosixFileIo::ReadAt(fd, buf, n, offset);
    }
    ssize_t WriteAt(int fd, const void* buf, std::size_t n, off_t offset) override {
        ++calls, ++writes;
        bytesWritten += static_cast<long>(n);
        return PosixFileIo::WriteAt(fd, buf, n, offset);
    }
    off_t Size(int fd) override { return ++calls, PosixFileIo::Size(fd); }
    int Status(int fd, FileStatus& s) override { return ++calls, PosixFileIo::Status(fd, s); }
    int LinkStatus(const std::string& p, FileStatus& s) override { return ++calls, PosixFileIo::LinkStatus(p, s); }
    int ChangeMode(int fd, mode_t m) override { return ++calls, PosixFileIo::ChangeMode(fd, m); }
    int ChangeOwner(int fd, uid_t u, gid_t g) override { return ++calls, PosixFileIo::ChangeOwner(fd, u, g); }
    int Map(int fd, std::size_t n, void*& a) override { return ++calls, PosixFileIo::Map(fd, n, a); }
    int Unmap(void* a, std::size_t n) override { return ++calls, PosixFileIo::Unmap(a, n); }
    int Fsync(int fd) override { return ++calls, PosixFileIo::Fsync(fd); }
    int Close(int fd) override { return ++calls, PosixFileIo::Close(fd); }
    int Rename(const std::string& f, const std::string& t) override { return ++calls, PosixFileIo::Rename(f, t); }
    int Unlink(const std::string& p) override { return ++calls, PosixFileIo::Unlink(p); }
    int Flock(int fd, int op) override { return ++calls, PosixFileIo::Flock(fd, op); }
};

// `LC_ALL=C sort -o SORTED.SRT LINES.SRT`, started without a shell, then
// its output made durable. Returns false when sort failed.
bool SystemSort() {
    char* argv[] = {const_cast<char*>("sort"), const_cast<char*>("-o"), const_cast<char*>("SORTED.SRT"),
                    const_cast<char*>("LINES.SRT"), nullptr};
    char* envp[] = {const_cast<char*>("LC_ALL=C"), const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "sort", nullptr, nullptr, argv, envp) != 0) return false;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    const int out = ::open("SORTED.SRT", O_RDONLY);
    const bool synced = out >= 0 && ::fsync(out) == 0;
    if (out >= 0) ::close(out);
    return synced;
}

void BM_CompactionBesideSort(benchmark::State& state) {
    Scratch scratch;
    const std::string original = StateFileBytes(state.range(0), false);
    WriteFile("LINES.SRT", StateFileBytes(state.range(0), true));
    CountingFileIo io;
    long heapPeak = 0;
    double sortSeconds = 0, compactSeconds = 0;
    for (auto _ : state) {
        WriteFile("TX.DAT", original);
        io = CountingFileIo{};
        const long before = liveBytes.load();
        peakBytes = before;
        const auto start = std::chrono::steady_clock::now();
        CompactStateFile(io, "TX.DAT");
        const auto compacted = std::chrono::steady_clock::now();
        heapPeak = std::max(heapPeak, peakBytes.load() - before);
        if (!SystemSort()) state.SkipWithError("sort failed");
        const auto sorted = std::chrono::steady_clock::now();
        const double compact = std::chrono::duration<double>(compacted - start).count();
        compactSeconds += compact;
        sortSeconds += std::chrono::duration<double>(sorted - compacted).count();
        state.SetIterationTime(compact);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["sort_ms"] = 1000 * sortSeconds / n;
    state.counters["ratio"] = sortSeconds > 0 ? compactSeconds / sortSeconds : 0;
    state.counters["io_calls"] = static_cast<double>(io.calls);
    state.counters["heap_peak"] = static_cast<double>(heapPeak);
    state.counters["records"] = static_cast<double>(state.range(0));
}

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
        SortLineFileOnScreen(tk, io, "LINES.SRT", 1, kRecordBytes);
    }
    state.counters["reads"] = static_cast<double>(io.reads);
    state.counters["writes"] = static_cast<double>(io.writes);
    state.counters["MB_read"] = static_cast<double>(io.bytesRead) / 1e6;
    state.counters["MB_written"] = static_cast<double>(io.bytesWritten) / 1e6;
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

BENCHMARK(BM_CompactionBesideSort)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(32767)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_SortLineFile)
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
