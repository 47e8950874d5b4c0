// The commands of the command line at the largest directory, each beside
// a reference run on the same shops in the same run: 52 state files of
// 32,767 records (about 317 MB), built here. Every row runs its command
// and its reference as whole processes (started from an argument
// vector), in turn: one of each to warm up, then the command, the
// reference, the command, the reference ..., so that both see the
// machine as it is at that moment; the table gives the median wall time
// of each, their ratio, the goal of the ratio, and the peak resident
// memory of both processes beside the size of the data.
//
//   CommandsBench [--states N] [--records N] [--runs N] [--keep DIR] [--only TEXT]
//
// --only TEXT: only the rows whose operation holds TEXT ("due").
// --keep DIR: the directory is made in DIR (or taken from it when it is
// there already) and left there, for profiling the commands on it.
//
// References:
// - `cat` of the state files, to /dev/null: export (CSV), due (without a
//   history, and with a job search's history of a few thousand contacts,
//   which it reads too), check.
// - the CSV export itself: the vCard export (it writes the same shops as
//   cards), and written to a file, the spreadsheet (as many states as one
//   sheet holds).
// - `LC_ALL=C grep -F -i TEXT` over a text copy of the same shops, each
//   shop's 186 bytes and a line feed, one text file a state, its output
//   written to a file as find's is: find (a miss, a hit in a shop of a
//   thousand), and the main program's "/" on the state list (run by
//   ProgramFindRun on the headless machine).
// - sqlite3's `.import` of the same CSV as the import's: one state, and
//   all of them. Both make durable what they take in and both keep it in
//   order: vocatrek writes each state's file, sorted, into a directory
//   made empty before each run (duplicates decided on Name and Zip);
//   sqlite3 writes a database file removed before each run, with
//   synchronous=FULL (its default) in one transaction, into a table of
//   the twelve columns with an index on the state, the Name in any case
//   and the Zip made before the rows go in.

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
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "cli/xlsx/XlsxExport.h"
#include "store/history/CalendarDate.h"
#include "store/history/ContactHistory.h"
#include "store/records/StateFile.h"
#include "store/records/StateTable.h"
#include "tools/DemoRecords.h"
#include "tools/HistoryMaker.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace vocatrek;

// A shop in a thousand holds the text the "find hit" row looks for.
constexpr std::string_view kHitText = "catia v5";
constexpr std::string_view kMissText = "zqxv";
// Where a run's standard output goes when it is not kept in a file.
constexpr const char* kNowhere = "/dev/null";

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

// One whole run: started from argv in directory with standard output to
// output (made anew), timed from start to reaping, its peak resident
// memory from the kernel. Run by a small process of its own (this
// program with --measure): a process started by this one would count
// this one's memory as its own until it runs the command.
Measure Spawned(const std::vector<std::string>& argv, const std::string& directory, const std::string& output,
                const std::string& locale) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> envText = {"LC_ALL=" + locale, "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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

// A whole process to time: its arguments, where it runs (empty: here),
// where its output goes, what is done untimed before each run, and its
// locale: vocatrek's as a terminal of today has it (UTF-8, where its text
// goes out as it is), grep's the C locale, which matches bytes.
struct Command {
    std::vector<std::string> argv{};
    std::string directory{};
    std::string output = kNowhere;
    std::function<void()> prepare{};
    std::string locale = "C.UTF-8";
};

Measure RunOnce(const Command& command) {
    if (command.prepare) command.prepare();
    std::vector<std::string> helper = {gSelf, "--measure", command.directory.empty() ? "." : command.directory,
                                       command.output, command.locale};
    helper.insert(helper.end(), command.argv.begin(), command.argv.end());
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

// The median time of the runs, and the most memory any took.
Measure Median(std::vector<Measure> all) {
    std::sort(all.begin(), all.end(), [](const Measure& a, const Measure& b) { return a.ms < b.ms; });
    Measure median = all[all.size() / 2];
    for (const Measure& m : all) median.rssKb = std::max(median.rssKb, m.rssKb);
    return median;
}

struct Row {
    std::string operation;
    Command ours;
    std::string referenceName;
    Command reference;
    double goal = 0;  // the most the ratio should be; 0: none set
    std::string memoryGoal;
};

// How the rows are run: the runs of each, and the rows chosen (only:
// those whose operation holds it; empty, all).
struct Runs {
    int count = 5;
    std::string only;
    bool Chosen(const std::string& operation) const { return operation.find(only) != std::string::npos; }
};

// A row's command and reference in turn, after one warm-up run of each.
void Print(const Row& row, const Runs& runs) {
    if (!runs.Chosen(row.operation)) return;
    RunOnce(row.ours);
    RunOnce(row.reference);
    std::vector<Measure> ours, reference;
    for (int k = 0; k < runs.count; ++k) {
        ours.push_back(RunOnce(row.ours));
        reference.push_back(RunOnce(row.reference));
    }
    const Measure a = Median(ours), b = Median(reference);
    char goal[16] = "-";
    if (row.goal > 0) std::snprintf(goal, sizeof goal, "<= %.1f", row.goal);
    std::printf("| %-38s | %9.1f | %-28s | %9.1f | %5.2f | %-7s | %8.1f MB | %8.1f MB | %s\n", row.operation.c_str(),
                a.ms, row.referenceName.c_str(), b.ms, a.ms / b.ms, goal, static_cast<double>(a.rssKb) / 1024,
                static_cast<double>(b.rssKb) / 1024, row.memoryGoal.c_str());
    std::fflush(stdout);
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

// A job search's history in dir: `lines` contacts in date order over the
// last two years, with a few thousand shops of the state files drawn at
// random, each by any method; one in fifty an activity of no shop.
void WriteHistory(const fs::path& dir, const std::vector<std::string>& stateFiles,
                  const std::vector<std::string>& codes, int records, int lines) {
    std::mt19937 random(7);
    const long today = DaysFromEpoch(LocalDate(std::time(nullptr)));
    std::vector<long> days;
    for (int k = 0; k < lines; ++k) days.push_back(today - demo::Draw(random, 730));
    std::sort(days.begin(), days.end());
    struct Shop {
        std::string code;
        RecordBytes record;
    };
    std::vector<Shop> shops;
    for (int k = 0; k < std::max(1, lines / 3); ++k) {
        const auto s = static_cast<std::size_t>(demo::Draw(random, static_cast<int>(stateFiles.size())));
        std::ifstream in(stateFiles[s], std::ios::binary);
        in.seekg(static_cast<std::streamoff>(demo::Draw(random, records)) * kRecordBytes);
        Shop shop{.code = codes[s], .record = {}};
        in.read(shop.record.data(), kRecordBytes);
        shops.push_back(shop);
    }
    std::string text = std::string(kHistoryHeader) + "\r\n";
    for (const long day : days) {
        const CalendarDate date = DateFromDays(day);
        if (demo::Draw(random, 50) == 0) {
            text += HistoryLine(ActivityContact(date, "JOB FAIR"));
            continue;
        }
        const Shop& shop = shops[static_cast<std::size_t>(demo::Draw(random, static_cast<int>(shops.size())))];
        const ContactMethod method = kContactMethods[static_cast<std::size_t>(demo::Draw(random, 7))];
        text += HistoryLine(ContactWith(shop.code, shop.record, date, method, "ASKED ABOUT OPENINGS"));
    }
    std::ofstream(dir / kHistoryFile, std::ios::binary) << text;
}

// The text copy grep reads: each shop of a state file its 186 bytes and
// a line feed, one file a state.
std::vector<std::string> WriteTextCopies(const std::vector<std::string>& stateFiles, const fs::path& dir) {
    fs::create_directories(dir);
    std::vector<std::string> copies;
    for (const std::string& file : stateFiles) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string lines;
        lines.reserve(bytes.size() / kRecordBytes * (kRecordBytes + 1));
        for (std::size_t at = 0; at + kRecordBytes <= bytes.size(); at += kRecordBytes)
            lines.append(bytes, at, kRecordBytes).push_back('\n');
        copies.push_back((dir / (fs::path(file).stem().string() + ".TXT")).string());
        std::ofstream(copies.back(), std::ios::binary) << lines;
    }
    return copies;
}

int Argument(int argc, char** argv, const char* name, int fallback) {
    for (int k = 1; k + 1 < argc; ++k)
        if (std::strcmp(argv[k], name) == 0) return std::atoi(argv[k + 1]);
    return fallback;
}

std::vector<std::string> With(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 6 && std::strcmp(argv[1], "--measure") == 0) {
        const std::string directory = std::strcmp(argv[2], ".") == 0 ? "" : argv[2];
        const Measure m = Spawned(std::vector<std::string>(argv + 5, argv + argc), directory, argv[3], argv[4]);
        std::printf("%.3f %ld %d\n", m.ms, m.rssKb, m.status);
        return 0;
    }
    gSelf = SelfDirectory() + "/CommandsBench";
    const int states = std::clamp(Argument(argc, argv, "--states", kStateCount), 1, kStateCount);
    const int records = std::clamp(Argument(argc, argv, "--records", kMaxRecords), 1, static_cast<int>(kMaxRecords));
    Runs runs{.count = std::max(1, Argument(argc, argv, "--runs", 5)), .only = {}};
    for (int k = 1; k + 1 < argc; ++k)
        if (std::strcmp(argv[k], "--only") == 0) runs.only = argv[k + 1];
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
    std::vector<std::string> files, codes;
    for (int s = 0; s < states; ++s) {
        files.push_back((data / std::string(kStateTable[static_cast<std::size_t>(s)].file)).string());
        codes.push_back(std::string(kStateTable[static_cast<std::size_t>(s)].code()));
    }
    const std::vector<std::string> texts = WriteTextCopies(files, scratch / "text");
    const double megabytes = static_cast<double>(states) * records * kRecordBytes / 1e6;
    std::printf("%d state files of %d records, %.0f MB; median of %d runs after one, each beside its reference "
                "in turn, wall time in ms\n\n",
                states, records, megabytes, runs.count);
    std::printf("| %-38s | %9s | %-28s | %9s | %5s | %-7s | %11s | %11s | %s\n", "operation", "vocatrek", "reference",
                "ref.", "ratio", "goal", "peak RSS", "ref. RSS", "memory goal");

    const std::string under16 = "< 16 MB";
    const std::string d = data.string();
    const Command catFiles{.argv = With({cat}, files)};
    const Command csvExport{.argv = {vocatrek, "export", "-d", d}};
    const std::string ourFound = (scratch / "found.txt").string(), grepFound = (scratch / "grep.txt").string();
    auto grepFor = [&](std::string_view text) {
        return Command{.argv = With({grep, "-F", "-i", std::string(text)}, texts), .output = grepFound, .locale = "C"};
    };
    auto findOf = [&](std::string_view text) {
        return Command{.argv = {vocatrek, "find", "-d", d, std::string(text)}, .output = ourFound};
    };
    const std::string grepName = "LC_ALL=C grep -F -i > file";

    Print({"export (all states) > /dev/null", csvExport, "cat *.DAT", catFiles, 1.5, under16}, runs);
    Print({"export --format vcard > /dev/null", {.argv = {vocatrek, "export", "-d", d, "--format", "vcard"}},
           "export (CSV) > /dev/null", csvExport, 3, under16},
          runs);
    // A sheet holds 1,048,575 shops: as many states as fit.
    {
        const int sheetStates = std::max(1, std::min(states, static_cast<int>(cli::kMaxXlsxShops) / records));
        std::vector<std::string> chosen;
        for (int s = 0; s < sheetStates; ++s)
            chosen.insert(chosen.end(), {"--state", codes[static_cast<std::size_t>(s)]});
        const std::string xlsx = (scratch / "shops.xlsx").string(), csv = (scratch / "shops.csv").string();
        Print({"export --format xlsx -o FILE (" + std::to_string(sheetStates) + " st.)",
               {.argv = With({vocatrek, "export", "-d", d, "--format", "xlsx", "-o", xlsx}, chosen)},
               "export (CSV) -o FILE", {.argv = With({vocatrek, "export", "-d", d, "-o", csv}, chosen)}, 0,
               under16},
              runs);
    }
    // Due reads the history too: none, then a job search's of a few
    // thousand contacts, taken away again after its row.
    const std::vector<std::string> due = {vocatrek, "due", "-d", d};
    fs::remove(data / kHistoryFile);
    Print({"due (all states)", {.argv = due}, "cat *.DAT", catFiles, 2.5, under16}, runs);
    constexpr int kJobSearchContacts = 5000;
    if (runs.Chosen("due, a history")) {
        WriteHistory(data, files, codes, records, kJobSearchContacts);
        Print({"due, a history of " + std::to_string(kJobSearchContacts) + " contacts", {.argv = due}, "cat *.DAT",
               catFiles, 2.5, under16},
              runs);
        fs::remove(data / kHistoryFile);
    }
    Print({"find miss > file", findOf(kMissText), grepName, grepFor(kMissText), 1.2, under16}, runs);
    Print({"find hit > file", findOf(kHitText), grepName, grepFor(kHitText), 1.2, under16}, runs);
    Print({"check", {.argv = {vocatrek, "check", "-d", d}}, "cat *.DAT", catFiles, 1.5, under16}, runs);
    // The main program's "/" on the state list over the same files, on the
    // headless machine in the data directory, to "Not found".
    Print({"program: / on the state list, miss",
           {.argv = {SelfDirectory() + "/ProgramFindRun", std::string(kMissText)}, .directory = d}, grepName,
           grepFor(kMissText), 1.2, under16},
          runs);

    // Imports into an empty directory, beside sqlite3 into a new database
    // of the same CSV.
    const fs::path empty = scratch / "empty";
    const fs::path database = scratch / "shops.db";
    const std::string schema =
        "CREATE TABLE shops(List, Name, Address, City, State, Zip, Attention, Phone, Fax, Misc, LastSent, Status, Id);"
        " CREATE INDEX shop_order ON shops(List, Name COLLATE NOCASE, Zip);";
    auto importRow = [&](const std::string& operation, const std::vector<std::string>& chosen, int stateCount) {
        if (!runs.Chosen(operation)) return;
        const fs::path csv = scratch / "import.csv";
        RunOnce({.argv = With({vocatrek, "export", "-d", d, "-o", csv.string()}, chosen)});
        const double recordsMb = static_cast<double>(stateCount) * records * kRecordBytes / 1e6;
        char memoryGoal[64];
        std::snprintf(memoryGoal, sizeof memoryGoal, "< 16 MB + %.1f MB of records", recordsMb);
        const Command import{.argv = {vocatrek, "import", "-d", empty.string(), csv.string()}, .prepare = [&] {
                                 fs::remove_all(empty);
                                 fs::create_directories(empty);
                             }};
        if (sqlite.empty()) {
            std::printf("| %-38s | (no sqlite3 to compare with)\n", operation.c_str());
            return;
        }
        const Command sqliteImport{
            .argv = {sqlite, database.string(), "-cmd", schema, ".import --csv --skip 1 " + csv.string() + " shops"},
            .prepare = [&] { fs::remove(database); }};
        Print({operation, import, "sqlite3 .import, new db file", sqliteImport, 1.2, memoryGoal}, runs);
    };
    importRow("import, one state into an empty dir", {"--state", codes[0]}, 1);
    importRow("import, " + std::to_string(states) + " states into an empty dir", {}, states);

    // The vdir export of the first four states (131,068 cards at full
    // size: every card is written whole and made durable, so all the
    // states would take most of an hour a run): every card new into an
    // empty folder, then again with nothing changed. Its memory is one
    // state's cards whatever their number; cat reads all the records.
    {
        const fs::path cards = scratch / "cards";
        std::vector<std::string> vdir = {vocatrek, "export", "-d", d, "--format", "vdir", "-o", cards.string()};
        for (int s = 0; s < std::min(states, 4); ++s) vdir.insert(vdir.end(), {"--state", codes[static_cast<std::size_t>(s)]});
        const std::string vdirMemory = "< 64 MB whatever the cards";
        const std::string some = " (" + std::to_string(std::min(states, 4)) + " st.)";
        Print({"export --format vdir, every card new" + some,
               {.argv = vdir, .prepare = [&] { fs::remove_all(cards); }}, "cat *.DAT", catFiles, 0, vdirMemory},
              runs);
        Print({"export --format vdir, nothing changed" + some, {.argv = vdir}, "cat *.DAT", catFiles, 0, vdirMemory},
              runs);
        fs::remove_all(cards);
    }

    // The history's commands over a history of 1,000,000 lines (8 states
    // of 4,000 shops, tools/HistoryMaker.h; at a smoke run's size, as many
    // lines as the states have records), each beside an awk doing the
    // same filter and a like format over the same file, written to a
    // file as the command's is.
    {
        const fs::path dir = scratch / "history";
        demo::HistoryShape shape;
        shape.lines = std::min(1'000'000L, static_cast<long>(states) * records * 10);
        fs::create_directories(dir);
        const demo::MadeHistory made = demo::MakeHistory(dir.string(), shape);
        const std::string h = dir.string(), csv = (dir / "HISTORY.CSV").string();
        const std::string awk = Which("awk");
        const std::string ours = (scratch / "history.txt").string(), theirs = (scratch / "awk.txt").string();
        const CalendarDate to = made.lastDay, from = DateFromDays(DaysFromEpoch(to) - 6);
        auto awkOf = [&](const std::string& program) {
            return Command{.argv = {awk, "-F,", program, csv}, .output = theirs, .locale = "C"};
        };
        const std::string week = "$1 >= \"" + IsoDate(from) + "\" && $1 <= \"" + IsoDate(to) + "\"";
        const std::string lines = std::to_string(shape.lines);
        Print({"log, a week of " + lines + " lines",
               {.argv = {vocatrek, "log", "-d", h, "--no-pager", "--from", IsoDate(from), "--to", IsoDate(to)},
                .output = ours},
               "awk, the week's blocks",
               awkOf(week + " { print \"Date: \" $1; print \"Employer: \" $3; print \"Address: \" $7; print "
                            "\"Method: \" $5; print \"Note: \" $6; print \"\" }"),
               2, "< 16 MB"},
              runs);
        Print({"log --weeks, " + lines + " lines",
               {.argv = {vocatrek, "log", "-d", h, "--no-pager", "--weeks", "--to", IsoDate(to)}, .output = ours},
               "awk, contacts a day",
               awkOf("$1 >= \"" + IsoDate(DateFromDays(DaysFromEpoch(to) - 90)) + "\" && $1 <= \"" + IsoDate(to) +
                     "\" { n[$1]++ } END { for (d in n) print d, n[d] }"),
               2, "< 16 MB"},
              runs);
        Print({"check, " + lines + " history lines", {.argv = {vocatrek, "check", "-d", h}, .output = ours},
               "awk, contacts a shop", awkOf("{ n[$17]++ } END { for (s in n) print s, n[s] }"), 2, "< 16 MB"},
              runs);
        // The program's H on the busiest shop, pressed three times, and one
        // S saved, beside a grep for the shop's Id.
        const Command grepId{.argv = {grep, "-c", "-F", made.busiestId, csv}, .output = theirs, .locale = "C"};
        Print({"program: H three times, busiest shop",
               {.argv = {SelfDirectory() + "/ProgramHistoryRun", made.busiestStateFile, "1", "3"}, .directory = h},
               "grep -c -F its Id", grepId, 2, "< 16 MB"},
              runs);
        Print({"program: S saved on the busiest shop",
               {.argv = {SelfDirectory() + "/ProgramContactRun", made.busiestStateFile, "1", "bench"}, .directory = h},
               "grep -c -F its Id", grepId, 2, "< 16 MB"},
              runs);
        fs::remove_all(dir);
    }

    fs::remove_all(scratch);
    return 0;
}
