// The commands of the command line at the largest directory, each beside
// a reference run on the same files in the same run: 52 state files of
// 32,767 records (about 303 MB), built here. Every row is run several
// times as a whole process (started from an argument vector, output to
// /dev/null); the table gives the median wall times, their ratio, the
// goal of the ratio, and the peak resident memory of both processes
// beside the size of the data.
//
//   CommandsBench [--states N] [--records N] [--runs N] [--keep DIR]
//
// --keep DIR: the directory is made in DIR (or taken from it when it is
// there already) and left there, for profiling the commands on it.
//
// References: `cat` of the files (export, due, check), `LC_ALL=C grep -c
// -i` of the text over them (find, and the main program's "/" on the
// state list, run by ProgramFindRun on the headless machine), and
// sqlite3's `.import` of the same CSV into a new database (import of one
// state into an empty directory). The vdir export's rows give its peak
// memory (one card a shop in a folder of the scratch directory).

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "store/records/StateFile.h"
#include "store/records/StateTable.h"
#include "tools/DemoRecords.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace vocatrek;

// A shop in a thousand holds the text the "find hit" row looks for.
constexpr std::string_view kHitText = "catia v5";
constexpr std::string_view kMissText = "zqxv";

struct Measure {
    double ms = 0;
    long rssKb = 0;
    int status = 0;
};

std::string SelfDirectory() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    path[n] = '\0';
    return fs::path(path).parent_path().string();
}

std::string Which(const std::string& name) {
    for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
        const std::string path = std::string(dir) + "/" + name;
        if (::access(path.c_str(), X_OK) == 0) return path;
    }
    return "";
}

// One whole run: started from argv with standard output to /dev/null,
// timed from start to reaping, its peak resident memory from the kernel.
// Run by a small process of its own (this program with --measure): a
// process started by this one would count this one's memory as its own
// until it runs the command.
Measure Spawned(const std::vector<std::string>& argv, const std::string& directory) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> envText = {"LC_ALL=C", "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) {
        std::fprintf(stderr, "CommandsBench: cannot start %s\n", args[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    return {std::chrono::duration<double, std::milli>(end - start).count(), usage.ru_maxrss,
            WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

std::string gSelf;

Measure RunOnce(const std::vector<std::string>& argv, const std::string& directory = "") {
    std::vector<std::string> helper = {gSelf, "--measure", directory.empty() ? "." : directory};
    helper.insert(helper.end(), argv.begin(), argv.end());
    std::vector<char*> args;
    for (const std::string& a : helper) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int result[2];
    if (::pipe(result) != 0) std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, result[1], 1);
    posix_spawn_file_actions_addclose(&actions, result[0]);
    pid_t pid = -1;
    if (::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) std::exit(1);
    posix_spawn_file_actions_destroy(&actions);
    ::close(result[1]);
    char text[128] = {};
    std::size_t got = 0;
    while (got + 1 < sizeof text) {
        const ssize_t n = ::read(result[0], text + got, sizeof text - 1 - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(result[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    Measure m;
    std::sscanf(text, "%lf %ld %d", &m.ms, &m.rssKb, &m.status);
    return m;
}

struct Row {
    std::string operation;
    Measure ours, reference;
    std::string referenceName;
    double goal = 0;
    std::string memoryGoal;
};

// Median of runs after one warm-up; prepare runs before each (untimed).
Measure Median(const std::vector<std::string>& argv, int runs, const std::function<void()>& prepare = {},
               const std::string& directory = "") {
    if (prepare) prepare();
    RunOnce(argv, directory);
    std::vector<Measure> all;
    for (int k = 0; k < runs; ++k) {
        if (prepare) prepare();
        all.push_back(RunOnce(argv, directory));
    }
    std::sort(all.begin(), all.end(), [](const Measure& a, const Measure& b) { return a.ms < b.ms; });
    Measure median = all[all.size() / 2];
    for (const Measure& m : all) median.rssKb = std::max(median.rssKb, m.rssKb);
    return median;
}

void WriteStates(const fs::path& dir, int states, int records) {
    for (int s = 0; s < states; ++s) {
        const StateRow& state = kStateTable[static_cast<std::size_t>(s)];
        const std::string code(state.code());
        const demo::StateSample sample{code, {"SPRINGFIELD", "RIVERTON", "FAIRVIEW"}, "016", "555"};
        std::mt19937 random(static_cast<unsigned>(1000 + s));
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(records) * kRecordBytes);
        for (int k = 0; k < records; ++k) {
            JobShopRecord r = demo::InventShop(random, sample);
            // Zips of five random digits: few shops share a Name and Zip,
            // so the import adds nearly every row, as sqlite3 does.
            r[Field::Zip] = demo::Digits(random, 5);
            if (demo::Draw(random, 50) == 0) r[Field::Status] = "Y";
            if (demo::Draw(random, 1000) == 0) r[Field::Misc] = "CATIA V5 SURFACING";
            const RecordBytes b = PackRecord(r);
            bytes.append(b.begin(), b.end());
        }
        std::ofstream(dir / std::string(state.file), std::ios::binary) << bytes;
    }
}

int Argument(int argc, char** argv, const char* name, int fallback) {
    for (int k = 1; k + 1 < argc; ++k)
        if (std::strcmp(argv[k], name) == 0) return std::atoi(argv[k + 1]);
    return fallback;
}

void Print(const Row& row) {
    char goal[16] = "-";
    if (row.goal > 0) std::snprintf(goal, sizeof goal, "<= %.1f", row.goal);
    std::printf("| %-34s | %9.1f | %-26s | %9.1f | %5.2f | %-7s | %7.1f MB | %7.1f MB | %s\n", row.operation.c_str(),
                row.ours.ms, row.referenceName.c_str(), row.reference.ms, row.ours.ms / row.reference.ms, goal,
                static_cast<double>(row.ours.rssKb) / 1024, static_cast<double>(row.reference.rssKb) / 1024,
                row.memoryGoal.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--measure") == 0) {
        const std::string directory = std::strcmp(argv[2], ".") == 0 ? "" : argv[2];
        const Measure m = Spawned(std::vector<std::string>(argv + 3, argv + argc), directory);
        std::printf("%.3f %ld %d\n", m.ms, m.rssKb, m.status);
        return 0;
    }
    gSelf = SelfDirectory() + "/CommandsBench";
    const int states = std::clamp(Argument(argc, argv, "--states", kStateCount), 1, kStateCount);
    const int records = std::clamp(Argument(argc, argv, "--records", kMaxRecords), 1, static_cast<int>(kMaxRecords));
    const int runs = std::max(1, Argument(argc, argv, "--runs", 5));
    const std::string vocatrek = SelfDirectory() + "/vocatrek";
    const std::string cat = Which("cat"), grep = Which("grep"), sqlite = Which("sqlite3");

    std::string keep;
    for (int k = 1; k + 1 < argc; ++k)
        if (std::strcmp(argv[k], "--keep") == 0) keep = argv[k + 1];
    const fs::path scratch = fs::temp_directory_path() / ("vocatrek-commands-bench-" + std::to_string(::getpid()));
    const fs::path data = keep.empty() ? scratch / "data" : fs::path(keep);
    fs::create_directories(scratch);
    if (keep.empty() || !fs::exists(data / std::string(kStateTable[0].file))) {
        fs::create_directories(data);
        WriteStates(data, states, records);
    }
    std::vector<std::string> files;
    for (int s = 0; s < states; ++s) files.push_back((data / std::string(kStateTable[static_cast<std::size_t>(s)].file)).string());
    const double megabytes = static_cast<double>(states) * records * kRecordBytes / 1e6;
    std::printf("%d state files of %d records, %.0f MB; median of %d runs after one, wall time in ms\n\n", states,
                records, megabytes, runs);
    std::printf("| %-34s | %9s | %-26s | %9s | %5s | %-7s | %10s | %10s | %s\n", "operation", "vocatrek", "reference",
                "ref.", "ratio", "goal", "peak RSS", "ref. RSS", "memory goal");

    auto with = [](std::vector<std::string> head, const std::vector<std::string>& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const Measure catRun = Median(with({cat}, files), runs);
    const std::string under16 = "< 16 MB";
    Print({"export (all states) > /dev/null", Median({vocatrek, "export", "-d", data.string()}, runs), catRun,
           "cat *.DAT", 5, under16});
    Print({"due (all states)", Median({vocatrek, "due", "-d", data.string()}, runs), catRun, "cat *.DAT", 5, under16});
    const Measure grepMiss = Median(with({grep, "-c", "-i", std::string(kMissText)}, files), runs);
    Print({"find miss", Median({vocatrek, "find", "-d", data.string(), std::string(kMissText)}, runs), grepMiss,
           "LC_ALL=C grep -c -i", 1.5, under16});
    Print({"find hit", Median({vocatrek, "find", "-d", data.string(), std::string(kHitText)}, runs),
           Median(with({grep, "-c", "-i", std::string(kHitText)}, files), runs), "LC_ALL=C grep -c -i", 1.5,
           under16});
    Print({"check", Median({vocatrek, "check", "-d", data.string()}, runs), catRun, "cat *.DAT", 2, under16});
    // The main program's "/" on the state list over the same files, on the
    // headless machine in the data directory, to "Not found".
    Print({"program: / on the state list, miss",
           Median({SelfDirectory() + "/ProgramFindRun", std::string(kMissText)}, runs, {}, data.string()), grepMiss,
           "LC_ALL=C grep -c -i", 1.5, under16});

    // One state of as many rows, as CSV, into an empty directory.
    const fs::path csv = scratch / "state.csv";
    RunOnce({vocatrek, "export", "-d", data.string(), "--state", std::string(kStateTable[0].code()), "-o",
             csv.string()});
    const fs::path empty = scratch / "empty";
    const fs::path database = scratch / "shops.db";
    const Measure import = Median({vocatrek, "import", "-d", empty.string(), csv.string()}, runs, [&] {
        fs::remove_all(empty);
        fs::create_directories(empty);
    });
    Measure sqliteRun;
    if (!sqlite.empty()) {
        sqliteRun = Median({sqlite, database.string(), "-cmd", ".mode csv", ".import " + csv.string() + " shops"}, runs,
                           [&] { fs::remove(database); });
    }
    const double importMb = static_cast<double>(records) * kRecordBytes / 1e6;
    char importGoal[64];
    std::snprintf(importGoal, sizeof importGoal, "< 16 MB + %.1f MB of records", importMb);
    Print({"import, one state into an empty dir", import, sqliteRun, sqlite.empty() ? "(no sqlite3)" : "sqlite3 .import",
           1.2, importGoal});

    // The vdir export of every state: every card new into an empty folder,
    // then again with nothing changed. Its memory is one state's cards
    // whatever their number; cat reads the same records.
    const fs::path cards = scratch / "cards";
    const std::vector<std::string> vdir = {vocatrek, "export", "-d", data.string(), "--format", "vdir", "-o",
                                           cards.string()};
    const std::string vdirMemory = "< 64 MB whatever the cards";
    Print({"export --format vdir, every card new", Median(vdir, runs, [&] { fs::remove_all(cards); }), catRun,
           "cat *.DAT", 0, vdirMemory});
    Print({"export --format vdir, nothing changed", Median(vdir, runs), catRun, "cat *.DAT", 0, vdirMemory});
    fs::remove_all(scratch);
    return 0;
}
