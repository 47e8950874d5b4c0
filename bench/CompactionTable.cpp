// The compaction rows of the speed table, each beside its references in
// the same run, with the ratio and the peak resident memory of each:
//
//  - compaction of 32,767 records in random order, beside `sort` of the
//    same 188-byte lines (LC_ALL=C, started from an argument vector, its
//    output fsynced) and beside the in-memory floor (one read, an
//    in-memory sort, one write, fsync, rename);
//  - compaction of 16,384 records in interleaved order (line i holds the
//    record that sorts at (i mod 2) * n/2 + i/2: the halving gaps of a
//    Shell sort are all even, so it leaves everything to its last gap),
//    beside the floor, and how its time grows with n (the exponent of
//    t ∝ n^e over 2,048 to 16,384 records).
//
// It builds its files itself in a scratch directory under $TMPDIR. Every
// figure is the median of several runs; each run is a process of its own
// (this program started again, or sort), so the peak resident memory
// the system reports for it (wait4) is that run's. A process started this
// way is charged the starting process's peak as well, so the bench keeps
// its own small: the files are made once, kept on disk and copied into
// place before each run, and its own peak is reset before the runs.
//
//   CompactionTable            the table (7 runs each)
//   CompactionTable --runs N   N runs each
//   CompactionTable --quick    one small run of each, to see that it works

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "store/changes/CompactStateFile.h"
#include "tools/DemoRecords.h"

extern char** environ;

namespace {

using namespace vocatrek;
using Clock = std::chrono::steady_clock;

// What one run took: milliseconds, and the most memory it held resident.
struct Run {
    double ms = 0;
    double peakMb = 0;
};

struct Figure {
    double ms = 0;      // median
    double peakMb = 0;  // the largest of the runs
};

Figure Median(std::vector<Run> runs) {
    if (runs.empty()) return {};
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.ms < b.ms; });
    Figure f{runs[runs.size() / 2].ms, 0};
    for (const Run& r : runs) f.peakMb = std::max(f.peakMb, r.peakMb);
    return f;
}

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// --- the files ---

// count invented shops, one in fifty marked deleted, in ascending order.
std::vector<RecordBytes> SortedShops(long count) {
    const demo::StateSample sample{"TX", {"HOUSTON", "AUSTIN", "EL PASO"}, "770", "713"};
    std::mt19937 random(static_cast<unsigned>(count));
    std::vector<RecordBytes> records;
    for (long i = 0; i < count; ++i) {
        JobShopRecord r = demo::InventShop(random, sample);
        if (demo::Draw(random, 50) == 0) r[Field::Status] = "Y";
        records.push_back(PackRecord(r));
    }
    std::sort(records.begin(), records.end(),
              [](const RecordBytes& a, const RecordBytes& b) { return std::memcmp(a.data(), b.data(), a.size()) < 0; });
    return records;
}

std::vector<RecordBytes> Shuffled(std::vector<RecordBytes> records) {
    std::mt19937 random(7);
    std::shuffle(records.begin(), records.end(), random);
    return records;
}

std::vector<RecordBytes> Interleaved(const std::vector<RecordBytes>& sorted) {
    std::vector<RecordBytes> out(sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) out[i] = sorted[(i % 2) * (sorted.size() / 2) + i / 2];
    return out;
}

std::string Bytes(const std::vector<RecordBytes>& records, bool lines) {
    std::string out;
    for (const RecordBytes& r : records) {
        out.append(r.begin(), r.end());
        if (lines) out += "\r\n";
    }
    return out;
}

// --- the runs, each in a process of its own ---

// Starts argv, waits for it; its standard output, how long it ran and its
// peak resident memory. Exits the bench when it fails.
Run Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, std::string* out) {
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) std::exit(2);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    const auto start = Clock::now();
    if (::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(2);
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string got;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(2);
    }
    Run run{Milliseconds(Clock::now() - start), static_cast<double>(usage.ru_maxrss) / 1024.0};
    if (out != nullptr) *out = got;
    return run;
}

std::string self;

// This program again, as `--child KIND FILE`: the child times only its
// work and prints the milliseconds.
Run Child(const std::string& kind, const std::string& file) {
    std::string out;
    Run run = Spawn({self, "--child", kind, file}, {"LC_ALL=C"}, &out);
    run.ms = std::atof(out.c_str());
    return run;
}

void CopyFile(const std::string& from, const std::string& to) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

Run Compaction(const std::string& stateFile) {
    CopyFile(stateFile, "TX.DAT");
    return Child("compact", "TX.DAT");
}

Run Floor(const std::string& stateFile) {
    CopyFile(stateFile, "FLOOR.DAT");
    return Child("floor", "FLOOR.DAT");
}

// `LC_ALL=C sort -o SORTED.SRT LINES.SRT`, then its output fsynced.
Run SystemSort(const std::string& linesFile) {
    CopyFile(linesFile, "LINES.SRT");
    const auto start = Clock::now();
    Run run = Spawn({"sort", "-o", "SORTED.SRT", "LINES.SRT"}, {"LC_ALL=C", "PATH=/usr/bin:/bin"}, nullptr);
    const int out = ::open("SORTED.SRT", O_RDONLY);
    if (out < 0 || ::fsync(out) != 0) std::exit(2);
    ::close(out);
    run.ms = Milliseconds(Clock::now() - start);
    return run;
}

// The runs of one operation and of its references, in turns (A B C A B
// C ...), so a machine that speeds up or slows down meanwhile changes
// them alike; the ratio is the median of the ratios of each turn.
struct Turns {
    std::vector<std::vector<Run>> runs;  // per operation
    Figure Of(std::size_t k) const { return Median(runs[k]); }
    double Ratio(std::size_t k, std::size_t ref) const {
        std::vector<double> ratios;
        for (std::size_t i = 0; i < runs[k].size(); ++i) ratios.push_back(runs[k][i].ms / runs[ref][i].ms);
        std::sort(ratios.begin(), ratios.end());
        return ratios[ratios.size() / 2];
    }
};

Turns InTurns(int runs, const std::vector<std::function<Run()>>& measures) {
    Turns turns{std::vector<std::vector<Run>>(measures.size())};
    for (int i = 0; i < runs; ++i)
        for (std::size_t k = 0; k < measures.size(); ++k) turns.runs[k].push_back(measures[k]());
    return turns;
}

// --- what a child does ---

int CompactChild(const std::string& file) {
    PosixFileIo io;
    const auto start = Clock::now();
    CompactStateFile(io, file);
    std::printf("%.3f\n", Milliseconds(Clock::now() - start));
    return 0;
}

// The least a compaction can do: one read, the survivors sorted in
// memory, one write of the new file, fsync, rename over the old.
int FloorChild(const std::string& file) {
    const auto start = Clock::now();
    const int in = ::open(file.c_str(), O_RDONLY);
    struct stat st;
    if (in < 0 || ::fstat(in, &st) != 0) return 1;
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    if (::read(in, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return 1;
    ::close(in);
    std::vector<const char*> kept;
    for (std::size_t at = 0; at + kRecordBytes <= bytes.size(); at += kRecordBytes)
        if (bytes[at + kRecordBytes - 1] != 'Y') kept.push_back(bytes.data() + at);
    std::sort(kept.begin(), kept.end(), [](const char* a, const char* b) { return std::memcmp(a, b, kRecordBytes) < 0; });
    std::string out;
    out.reserve(kept.size() * kRecordBytes);
    for (const char* r : kept) out.append(r, kRecordBytes);
    const std::string fresh = file + ".NEW";
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, out.data(), out.size()) != static_cast<ssize_t>(out.size()) || ::fsync(fd) != 0)
        return 1;
    ::close(fd);
    if (std::rename(fresh.c_str(), file.c_str()) != 0) return 1;
    std::printf("%.3f\n", Milliseconds(Clock::now() - start));
    return 0;
}

// --- the table ---

void Row(const std::string& operation, const Turns& turns, const char* reference, std::size_t ref) {
    const Figure now = turns.Of(0), other = turns.Of(ref);
    std::printf("%-40s %9.1f ms %7.1f MB   %-34s %9.1f ms %7.1f MB   %6.2f\n", operation.c_str(), now.ms, now.peakMb,
                reference, other.ms, other.peakMb, turns.Ratio(0, ref));
}

// The exponent e of t = c n^e that fits the points best (least squares
// on the logarithms).
double Exponent(const std::vector<std::pair<double, double>>& points) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto& [n, t] : points) {
        const double x = std::log(n), y = std::log(t);
        sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    const double k = static_cast<double>(points.size());
    return (k * sxy - sx * sy) / (k * sxx - sx * sx);
}

int Table(int runs, bool quick) {
    const long randomCount = quick ? 2000 : 32767;
    const long interleavedCount = quick ? 2048 : 16384;
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("vocatrek-compaction-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    std::filesystem::current_path(scratch);

    // The files, made once.
    std::vector<long> sizes;
    for (long n = interleavedCount / 8; n <= interleavedCount; n *= 2) sizes.push_back(n);
    {
        const std::vector<RecordBytes> random = Shuffled(SortedShops(randomCount));
        WriteFile("RANDOM.DAT", Bytes(random, false));
        WriteFile("RANDOM.SRT", Bytes(random, true));
        for (long n : sizes) WriteFile("INTERLEAVED-" + std::to_string(n) + ".DAT", Bytes(Interleaved(SortedShops(n)), false));
        // An edit: the file in order but for its last shop, now first.
        std::vector<RecordBytes> edited = SortedShops(randomCount);
        std::rotate(edited.begin(), edited.end() - 1, edited.end());
        WriteFile("EDITED.DAT", Bytes(edited, false));
    }
    // What they took goes back to the system, and the peak of this
    // process is reset to what it holds now (Linux 4.0 and later).
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";

    std::printf("%-40s %12s %10s   %-34s %12s %10s   %6s\n", "operation", "now", "peak RSS", "reference", "time",
                "peak RSS", "ratio");
    const std::string randomState = "RANDOM.DAT";
    const std::string randomLines = "RANDOM.SRT";
    const Turns random = InTurns(runs, {[&] { return Compaction(randomState); },
                                        [&] { return SystemSort(randomLines); },
                                        [&] { return Floor(randomState); }});
    Row("compaction, random order, " + std::to_string(randomCount), random, "LC_ALL=C sort, output fsynced", 1);
    Row("", random, "in-memory floor", 2);

    const std::string interleavedRow = "compaction, interleaved, " + std::to_string(interleavedCount);
    std::vector<std::pair<double, double>> points;
    for (long n : sizes) {
        const std::string state = "INTERLEAVED-" + std::to_string(n) + ".DAT";
        const Turns interleaved =
            InTurns(runs, {[&] { return Compaction(state); }, [&] { return Floor(state); }});
        points.emplace_back(static_cast<double>(n), interleaved.Of(0).ms);
        if (n == interleavedCount) Row(interleavedRow, interleaved, "in-memory floor", 1);
    }
    std::printf("%-40s time grows as n^%.2f (interleaved, %ld to %ld records)\n", "", Exponent(points),
                interleavedCount / 8, interleavedCount);

    const std::string editedState = "EDITED.DAT";
    const Turns edited =
        InTurns(runs, {[&] { return Compaction(editedState); }, [&] { return Floor(editedState); }});
    Row("compaction, one shop moved, " + std::to_string(randomCount), edited, "in-memory floor", 1);

    // The compaction's output is the floor's, byte for byte.
    const bool same = ReadFile("TX.DAT") == ReadFile("FLOOR.DAT");
    std::filesystem::current_path("/");
    std::filesystem::remove_all(scratch);
    if (!same) {
        std::fprintf(stderr, "the compaction and the floor disagree\n");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--child")
        return args[1] == "compact" ? CompactChild(args[2]) : args[1] == "floor" ? FloorChild(args[2]) : 2;
    if (args.size() == 1 && args[0] == "--quick") return Table(1, true);
    if (args.size() == 2 && args[0] == "--runs") return Table(std::max(1, std::atoi(args[1].c_str())), false);
    if (args.empty()) return Table(7, false);
    std::fprintf(stderr, "usage: CompactionTable [--runs N | --quick]\n");
    return 2;
}
